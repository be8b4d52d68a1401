#pragma once
// The two calls by which a line enters or changes in the basket, with their
// arguments taken from a record set's current row: a stock list's row for a
// new line (SepetEkle2), a basket line for a changed one (SepetGuncelle2).
// The stock detail and the quick order send through these, so both fill the
// calls the same way. Errors of the calls are the caller's.

namespace ravel {

class MemTable;
class TServerMethods1Client;
class TSonucBilgisi;

// SepetEkle2 from the list's current row (STOK_STOKNO, BARKOD, ADI, KDV,
// FIYAT, IND1..IND4, K) with the quantity; the server's answer (1: added).
int SendNewBasketLine(TServerMethods1Client &client, const TSonucBilgisi &sbilgi, const MemTable &list,
                      double miktar);
// SepetGuncelle2 for the basket's current line (BARKOD, STOKADI, KDV,
// INDIRIMORANI1..4) with the quantity and unit price; the server's answer.
int SendChangedBasketLine(TServerMethods1Client &client, const TSonucBilgisi &sbilgi, const MemTable &sepet,
                          int sirano, double miktar, double fiyat);

} // namespace ravel
