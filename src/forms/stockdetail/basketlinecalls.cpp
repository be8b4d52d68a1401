/*
 * Builds the argument lists of SepetEkle2 and SepetGuncelle2 from the current row of a record set
 * and returns the server's integer answer. Each field is read by name from the current row and
 * converted to an int, a double or a string.
 */
#include "basketlinecalls.h"

#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/transferrecords.h"

namespace ravel {

namespace {

int intOf(const MemTable &t, const char *field) { return t.fieldValue(QString::fromLatin1(field)).toInt(); }
double numOf(const MemTable &t, const char *field) { return t.fieldValue(QString::fromLatin1(field)).toDouble(); }
QString textOf(const MemTable &t, const char *field) { return t.fieldValue(QString::fromLatin1(field)).toString(); }

} // namespace

int SendNewBasketLine(TServerMethods1Client &client, const TSonucBilgisi &sbilgi, const MemTable &t, double miktar)
{
    // The client gets its own copy of sbilgi; CARINO and Sirano also come from it, and the rest
    // from the row.
    return client.SepetEkle2(std::make_unique<TSonucBilgisi>(sbilgi), sbilgi.CARINO, intOf(t, "STOK_STOKNO"),
                             textOf(t, "BARKOD"), textOf(t, "ADI"), miktar, intOf(t, "KDV"), numOf(t, "FIYAT"),
                             numOf(t, "IND1"), sbilgi.Sirano, intOf(t, "K"), numOf(t, "IND2"), numOf(t, "IND3"),
                             numOf(t, "IND4"));
}

int SendChangedBasketLine(TServerMethods1Client &client, const TSonucBilgisi &sbilgi, const MemTable &line,
                          int sirano, double miktar, double fiyat)
{
    // Here the stock number argument is 0, and the price and sirano come from the caller, not from
    // the line.
    return client.SepetGuncelle2(std::make_unique<TSonucBilgisi>(sbilgi), sbilgi.CARINO, 0, textOf(line, "BARKOD"),
                                 textOf(line, "STOKADI"), miktar, intOf(line, "KDV"), fiyat,
                                 numOf(line, "INDIRIMORANI1"), sbilgi.Sirano, sirano,
                                 numOf(line, "INDIRIMORANI2"), numOf(line, "INDIRIMORANI3"),
                                 numOf(line, "INDIRIMORANI4"));
}

} // namespace ravel
