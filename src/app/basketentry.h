#pragma once
// How lines enter and change in the basket through the "Sepete Ekle"
// dialog: opening from a list (a stock already in the basket opens its
// basket line instead), a new line (SepetEkle2) and a changed line
// (SepetGuncelle2). Everything runs on the user-interface thread on the
// main connection, opened with the retrying open and closed afterwards.

#include "forms/stockdetail/stockdetailfill.h"

namespace ravel {

class DataGrid;
class MemTable;
class TForm1;

// A double click (or "Sepete Ekle") on a list's grid.
void OpenFromList(TForm1 &form, DetailSource source, DataGrid *grid, MemTable &list);
// A new line from the list's row of that stock.
void SepeteEkleAc(TForm1 &form, DetailSource source, MemTable &list, int stokno);
// The basket line SIRANO in the dialog; sends the change on confirmation.
void SepetSatirDegistir(TForm1 &form, int sirano);

// Send steps; each reloads the basket as its rule says.
void SepetEkleGonder(TForm1 &form, const MemTable &list, double miktar);
void SepetGuncelleGonder(TForm1 &form, int sirano, double miktar, double fiyat);

} // namespace ravel
