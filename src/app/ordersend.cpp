#include "ordersend.h"

#include "baskettab.h"
#include "tform1.h"

#include "forms/orderconfirm/tonaysip.h"
#include "service/retryingopen.h"
#include "service/servermethods1client.h"
#include "utils/dialoghost.h"

#include <QLabel>

namespace ravel {

void GonderClick(TForm1 &form)
{
    BasketTab &basket = *form.basket;
    if (!basket.sepet.isActive() || !SelectedRowTest(basket.sepet)) {
        ShowMessage(QStringLiteral("Gönderilecek Parça Yok "), MsgKind::Warning);
        return;
    }
    std::unique_ptr<TONAYSIP> dialog =
        TONAYSIP::Ac(&form, form.bagc, basket.lbluyarbakiye->text(), form.sbilgi, basket.lblgeneltoplam->text());
    if (dialogs().showModal(dialog.get()) != QDialog::Accepted)
        return;
    if (SiparisGonder(form, dialog->KN, dialog->kt, dialog->note(), dialog->td)) {
        ShowMessage(QStringLiteral("Siparişiniz Gönderildi !"), MsgKind::Information);
        basket.SepetGetir();
    } else {
        ShowMessage(QStringLiteral("Sipariş Göndermede Hata"), MsgKind::Error);
    }
}

bool SiparisGonder(TForm1 &form, int KN, int kt, const QString &aciklama, int td)
{
    auto copy = std::make_unique<TSonucBilgisi>(form.sbilgi);
    if (!RetryingOpen(form.bagc, 1))
        return false;
    bool result = false;
    try {
        TServerMethods1Client client(form.bagc);
        result = client.SiparisKaydet(std::move(copy), form.sbilgi.CARINO, td, kt, aciklama, form.sbilgi.Sirano, KN);
    } catch (const std::exception &) {
        result = false;
    }
    form.bagc.Close();
    return result;
}

} // namespace ravel
