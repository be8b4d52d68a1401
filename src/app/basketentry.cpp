/*
 * Adds and changes basket lines through the stock detail dialog. OpenFromList takes the focused
 * row's stock and loads the basket if it is not active. It then opens the existing basket line for
 * that stock when there is one, and otherwise a new-line dialog filled from the list row.
 * Confirmed dialogs go to the send steps, which call the service on the main connection and reload
 * the basket: after a new line only when the service returns 1, after a changed line always.
 */
#include "basketentry.h"

#include "basketpage.h"

#include "controls/grid/datagrid.h"
#include "forms/stockdetail/basketlinecalls.h"
#include "forms/stockdetail/tstokayarinti.h"
#include "service/memtable.h"
#include "service/servicecall.h"
#include "utils/dialoghost.h"
#include "utils/openreporter.h"

namespace ravel {

namespace {

int intOf(const MemTable &t, const char *field) { return t.fieldValue(QString::fromLatin1(field)).toInt(); }

// Shows the filled dialog over the main window; true with the quantity
// (and unit price) when confirmed.
bool runDialog(BasketPage &basket, const StockDetailFill &fill, int stokno, double *miktar, double *fiyat)
{
    Tstokayarinti dialog(basket.window());
    dialog.ResimGetir(basket.context().bagc, stokno);
    dialog.fill(fill);
    if (dialogs().showModal(&dialog) != QDialog::Accepted)
        return false;
    // A confirmed dialog still counts as cancelled when quantity() does not deliver a quantity.
    if (!dialog.quantity(miktar))
        return false;
    // The price is read only when asked for: changed lines pass a pointer, new lines pass nullptr.
    if (fiyat)
        *fiyat = dialog.unitPrice();
    return true;
}

} // namespace

void OpenFromList(BasketPage &basket, DetailSource source, DataGrid *grid, MemTable &list)
{
    const int row = grid->focusedRow();
    if (row < 0 || row >= list.recordCount())
        return;
    const QVariant stokno = list.value(row, QStringLiteral("STOK_STOKNO"));
    // Makes that stock the list's current record, and the list is what the later steps receive.
    list.locate(QStringLiteral("STOK_STOKNO"), stokno);

    // A basket that is not loaded is fetched first; if that fetch fails, nothing opens.
    if (!basket.sepet().isActive() && !basket.SepetGetir())
        return;
    const MemTable &sepet = basket.sepet();
    const int stoknoField = sepet.fieldIndex(QStringLiteral("STOKNO"));
    // Without a STOKNO field (-1) the search is skipped and the stock counts as new; otherwise the
    // first matching line wins.
    for (int r = 0; stoknoField >= 0 && r < sepet.recordCount(); ++r) {
        if (sepet.value(r, stoknoField).toInt() == stokno.toInt()) {
            SepetSatirDegistir(basket, sepet.value(r, QStringLiteral("SIRANO")).toInt());
            return;
        }
    }
    SepeteEkleAc(basket, source, list, stokno.toInt());
}

void SepeteEkleAc(BasketPage &basket, DetailSource source, MemTable &list, int stokno)
{
    const StockDetailFill fill = FillStockDetail(source, list, basket.context().sbilgi.MusteriTipi);
    double miktar = 0;
    if (runDialog(basket, fill, stokno, &miktar, nullptr))
        SepetEkleGonder(basket, list, miktar);
}

void SepetSatirDegistir(BasketPage &basket, int sirano)
{
    MemTable &sepet = basket.sepet();
    // The located line becomes the basket's current record, which both the dialog fill and the
    // STOKNO read use.
    if (!sepet.locate(QStringLiteral("SIRANO"), sirano))
        return;
    const StockDetailFill fill =
        FillStockDetail(DetailSource::BasketLine, sepet, basket.context().sbilgi.MusteriTipi);
    double miktar = 0;
    double fiyat = 0;
    if (runDialog(basket, fill, intOf(sepet, "STOKNO"), &miktar, &fiyat))
        SepetGuncelleGonder(basket, sirano, miktar, fiyat);
}

void SepetEkleGonder(BasketPage &basket, const MemTable &t, double miktar)
{
    const TSonucBilgisi &sbilgi = basket.context().sbilgi;
    ServiceCall call(basket.context().bagc, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return;
    int result = 0;
    try {
        result = SendNewBasketLine(call.client(), sbilgi, t, miktar);
    } catch (const std::exception &e) {
        // The call is closed before the error message appears.
        call.close();
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
        return;
    }
    call.close();
    // The basket reloads only on result 1; any other result leaves it as it was.
    if (result == 1)
        basket.SepetGetir();
}

void SepetGuncelleGonder(BasketPage &basket, int sirano, double miktar, double fiyat)
{
    const TSonucBilgisi &sbilgi = basket.context().sbilgi;
    ServiceCall call(basket.context().bagc, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return;
    try {
        SendChangedBasketLine(call.client(), sbilgi, basket.sepet(), sirano, miktar, fiyat);
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
    }
    call.close();
    // Reloads even after an error, so the grid shows the service's state of the basket.
    basket.SepetGetir();
}

} // namespace ravel
