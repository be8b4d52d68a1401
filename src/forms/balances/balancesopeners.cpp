/*
 * Prepares a balance window for the customer type and the way it was opened, and shows it inside a
 * modal dialog that owns it.
 */
#include "tbakiyesiparisler.h"

#include "utils/dialoghost.h"
#include "utils/errorreport.h"
#include "utils/gui/maximize.h"

#include <QDialog>
#include <QVBoxLayout>

namespace ravel {

// Example: a type 2 customer opened as Modal gets the first price, the price change action and the
// stock in hand, but not the received and given order columns.
void SetUpBalances(Tbakiyesiparisler &window, int musteriTipi, BalancesOpener opener)
{
    if (musteriTipi == 2) {
        window.setColumnShown(QStringLiteral("ILKFIYAT"), true);
        window.setPriceChangeShown(true);
    }
    if (musteriTipi == 1 || musteriTipi == 2 || opener == BalancesOpener::CustomerSelection) {
        window.setColumnShown(QStringLiteral("ELDEKI"), true);
        if (opener != BalancesOpener::Modal) {
            window.setColumnShown(QStringLiteral("ALINANSIPARIS"), true);
            window.setColumnShown(QStringLiteral("VERILENSIPARIS"), true);
        }
    }
    if (musteriTipi == 3)
        window.setColumnShown(QStringLiteral("DURUM"), false);
}

void ShowBalancesModal(ServiceConnection &bagim, const TSonucBilgisi &bilgi, QWidget *parent, bool maximized,
                       BalancesOpener opener)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("bakiyesiparislerpencere"));
    dialog.setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // Parented to the dialog, so it is deleted along with the dialog when this function returns.
    auto *window = new Tbakiyesiparisler(bagim, bilgi, &dialog);
    layout->addWidget(window);
    QObject::connect(window, &Tbakiyesiparisler::closeRequested, &dialog, &QDialog::accept);
    SetUpBalances(*window, bilgi.MusteriTipi, opener);
    // Columns are set before the first load. If the load fails, the dialog is never shown.
    if (!RunReported([window] { window->BakiyeAlalim(); }))
        return;
    if (maximized)
        Maximize(&dialog);
    else
        window->Goster();
    dialogs().showModal(&dialog);
}

} // namespace ravel
