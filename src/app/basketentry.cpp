#include "basketentry.h"

#include "baskettab.h"
#include "tform1.h"

#include "controls/grid/datagrid.h"
#include "service/memtable.h"
#include "service/retryingopen.h"
#include "service/servermethods1client.h"
#include "forms/stockdetail/tstokayarinti.h"
#include "utils/dialoghost.h"

namespace ravel {

namespace {

int intOf(const MemTable &t, const char *field) { return t.fieldValue(QString::fromLatin1(field)).toInt(); }
double numOf(const MemTable &t, const char *field) { return t.fieldValue(QString::fromLatin1(field)).toDouble(); }
QString textOf(const MemTable &t, const char *field) { return t.fieldValue(QString::fromLatin1(field)).toString(); }

// Shows the filled dialog; true with the quantity (and unit price) when confirmed.
bool runDialog(TForm1 &form, const StockDetailFill &fill, int stokno, double *miktar, double *fiyat)
{
    Tstokayarinti dialog(&form);
    dialog.ResimGetir(form.bagc, stokno);
    dialog.fill(fill);
    if (dialogs().showModal(&dialog) != QDialog::Accepted)
        return false;
    if (!dialog.quantity(miktar))
        return false;
    if (fiyat)
        *fiyat = dialog.unitPrice();
    return true;
}

} // namespace

void OpenFromList(TForm1 &form, DetailSource source, DataGrid *grid, MemTable &list)
{
    const int row = grid->focusedRow();
    if (row < 0 || row >= list.recordCount())
        return;
    const QVariant stokno = list.value(row, QStringLiteral("STOK_STOKNO"));
    list.locate(QStringLiteral("STOK_STOKNO"), stokno);

    BasketTab &basket = *form.basket;
    if (!basket.sepet.isActive() && !basket.SepetGetir())
        return;
    const MemTable &sepet = basket.sepet;
    const int stoknoField = sepet.fieldIndex(QStringLiteral("STOKNO"));
    for (int r = 0; stoknoField >= 0 && r < sepet.recordCount(); ++r) {
        if (sepet.value(r, stoknoField).toInt() == stokno.toInt()) {
            SepetSatirDegistir(form, sepet.value(r, QStringLiteral("SIRANO")).toInt());
            return;
        }
    }
    SepeteEkleAc(form, source, list, stokno.toInt());
}

void SepeteEkleAc(TForm1 &form, DetailSource source, MemTable &list, int stokno)
{
    const StockDetailFill fill = FillStockDetail(source, list, form.sbilgi.MusteriTipi);
    double miktar = 0;
    if (runDialog(form, fill, stokno, &miktar, nullptr))
        SepetEkleGonder(form, list, miktar);
}

void SepetSatirDegistir(TForm1 &form, int sirano)
{
    MemTable &sepet = form.basket->sepet;
    if (!sepet.locate(QStringLiteral("SIRANO"), sirano))
        return;
    const StockDetailFill fill = FillStockDetail(DetailSource::BasketLine, sepet, form.sbilgi.MusteriTipi);
    double miktar = 0;
    double fiyat = 0;
    if (runDialog(form, fill, intOf(sepet, "STOKNO"), &miktar, &fiyat))
        SepetGuncelleGonder(form, sirano, miktar, fiyat);
}

void SepetEkleGonder(TForm1 &form, const MemTable &t, double miktar)
{
    if (!RetryingOpen(form.bagc, 1))
        return;
    int result = 0;
    try {
        TServerMethods1Client client(form.bagc);
        result = client.SepetEkle2(std::make_unique<TSonucBilgisi>(form.sbilgi), form.sbilgi.CARINO,
                                   intOf(t, "STOK_STOKNO"), textOf(t, "BARKOD"), textOf(t, "ADI"), miktar,
                                   intOf(t, "KDV"), numOf(t, "FIYAT"), numOf(t, "IND1"), form.sbilgi.Sirano,
                                   intOf(t, "K"), numOf(t, "IND2"), numOf(t, "IND3"), numOf(t, "IND4"));
    } catch (const std::exception &e) {
        form.bagc.Close();
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
        return;
    }
    form.bagc.Close();
    if (result == 1)
        form.basket->SepetGetir();
}

void SepetGuncelleGonder(TForm1 &form, int sirano, double miktar, double fiyat)
{
    if (!RetryingOpen(form.bagc, 1))
        return;
    const MemTable &line = form.basket->sepet;
    try {
        TServerMethods1Client client(form.bagc);
        client.SepetGuncelle2(std::make_unique<TSonucBilgisi>(form.sbilgi), form.sbilgi.CARINO, 0,
                              textOf(line, "BARKOD"), textOf(line, "STOKADI"), miktar, intOf(line, "KDV"), fiyat,
                              numOf(line, "INDIRIMORANI1"), form.sbilgi.Sirano, sirano,
                              numOf(line, "INDIRIMORANI2"), numOf(line, "INDIRIMORANI3"),
                              numOf(line, "INDIRIMORANI4"));
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
    }
    form.bagc.Close();
    form.basket->SepetGetir();
}

} // namespace ravel
