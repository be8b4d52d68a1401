#pragma once
// How lines enter and change in the basket through the "Sepete Ekle"
// dialog: opening from a list (a stock already in the basket opens its
// basket line instead), a new line (SepetEkle2) and a changed line
// (SepetGuncelle2). Everything runs on the user-interface thread on the
// main connection, opened with the retrying open and closed afterwards.
// Each step acts on the basket page, which reloads as its rule says.

#include "forms/stockdetail/stockdetailfill.h"

namespace ravel {

class BasketPage;
class DataGrid;
class MemTable;

// A double click (or "Sepete Ekle") on a list's grid.
void OpenFromList(BasketPage &basket, DetailSource source, DataGrid *grid, MemTable &list);
// A new line from the list's row of that stock.
void SepeteEkleAc(BasketPage &basket, DetailSource source, MemTable &list, int stokno);
// The basket line SIRANO in the dialog; sends the change on confirmation.
void SepetSatirDegistir(BasketPage &basket, int sirano);

// Send steps; each reloads the basket as its rule says.
void SepetEkleGonder(BasketPage &basket, const MemTable &list, double miktar);
void SepetGuncelleGonder(BasketPage &basket, int sirano, double miktar, double fiyat);

} // namespace ravel
