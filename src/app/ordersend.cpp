#include "ordersend.h"

#include "basketpage.h"

#include "forms/orderconfirm/tonaysip.h"
#include "service/retryingopen.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"
#include "utils/dialoghost.h"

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
    auto copy = std::make_unique<TSonucBilgisi>(sbilgi);
    if (!RetryingOpen(context.bagc, 1))
        return false;
    bool result = false;
    try {
        TServerMethods1Client client(context.bagc);
        result = client.SiparisKaydet(std::move(copy), sbilgi.CARINO, td, kt, aciklama, sbilgi.Sirano, KN);
    } catch (const std::exception &) {
        result = false;
    }
    context.bagc.Close();
    return result;
}

} // namespace ravel
