/*
 * Runs the basket's send: it checks for selected lines, shows the order confirmation dialog, then
 * sends the dialog's choices with SiparisKaydet on the main connection and reloads the basket on
 * success.
 */
#include "ordersend.h"

#include "basketpage.h"

#include "forms/orderconfirm/tonaysip.h"
#include "service/servicecall.h"
#include "utils/dialoghost.h"
#include "utils/openreporter.h"

namespace ravel {

void GonderClick(BasketPage &basket)
{
    if (!basket.sepet().isActive() || !SelectedRowTest(basket.sepet())) {
        ShowMessage(QStringLiteral("Gönderilecek Parça Yok "), MsgKind::Warning);
        return;
    }
    std::unique_ptr<TONAYSIP> dialog =
        TONAYSIP::Ac(basket.window(), basket.context().bagc, basket.warningText(), basket.context().sbilgi,
                     basket.grandTotalText());
    if (dialogs().showModal(dialog.get()) != QDialog::Accepted)
        return;
    if (SiparisGonder(basket.context(), dialog->KN, dialog->kt, dialog->note(), dialog->td)) {
        ShowMessage(QStringLiteral("Siparişiniz Gönderildi !"), MsgKind::Information);
        basket.SepetGetir();
    } else {
        ShowMessage(QStringLiteral("Sipariş Göndermede Hata"), MsgKind::Error);
    }
}

bool SiparisGonder(const PageContext &context, int KN, int kt, const QString &aciklama, int td)
{
    const TSonucBilgisi &sbilgi = context.sbilgi;
    // SiparisKaydet takes its own copy of the user record through the unique_ptr, so the context's
    // record is left untouched.
    auto copy = std::make_unique<TSonucBilgisi>(sbilgi);
    ServiceCall call(context.bagc, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    // When the retrying open gives up it has already shown its final message; the caller then adds
    // its own error.
    if (!call)
        return false;
    try {
        return call.client().SiparisKaydet(std::move(copy), sbilgi.CARINO, td, kt, aciklama, sbilgi.Sirano, KN);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace ravel
