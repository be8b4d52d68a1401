/*
 * Builds the payment tab's page: a widget holding an embedded browser that fills it with no
 * margins. On each show that is not spontaneous, it asks the server for the account's balance
 * text, then opens the payment address in the embedded browser or in the desktop's browser,
 * whichever ChoosePageRoute picks. An empty balance stops the flow with an error message and the
 * unreachable signal.
 */
#include "virtualpospage.h"

#include "controls/webview/embeddedbrowser.h"
#include "controls/webview/pageroute.h"
#include "service/servicecall.h"
#include "service/transferrecords.h"
#include "utils/dialoghost.h"
#include "utils/openreporter.h"
#include "utils/shell.h"
#include "utils/urlencode.h"
#include "utils/webaddress.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace ravel {

QString PaymentPageAddress(const QString &webHost, int carino, const QString &cariAdi, const QString &bakiye)
{
    return WebHostRoot(webHost) + QStringLiteral("/odemeportal.html?carino=") + QString::number(carino)
        + QStringLiteral("&sube=MERKEZ&firmasi=") + cariAdi + QStringLiteral("&bakiye=") + bakiye;
}

VirtualPosPage::VirtualPosPage(const PageContext &context, const QString &webHost, QWidget *parent)
    : QWidget(parent), m_context(context), m_webHost(webHost)
{
    setObjectName(QStringLiteral("ss"));
    sitem = new EmbeddedBrowser(this);
    sitem->setObjectName(QStringLiteral("sitem"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sitem);
}

void VirtualPosPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from the task bar shows its pages again; only the
    // tab becoming current asks for the page.
    if (!event->spontaneous())
        openPaymentPage();
}

QString VirtualPosPage::balanceText()
{
    // A call that tests false and an exception thrown by CariDurumVer both end in an empty string,
    // which openPaymentPage treats as unreachable.
    ServiceCall call(m_context.bagc, ServiceCall::Clone, ServiceCall::NoFinalMessage, dialogOpenReporter());
    if (!call)
        return {};
    try {
        return call.client().CariDurumVer(m_context.sbilgi.CARINO);
    } catch (const std::exception &) {
        return {};
    }
}

void VirtualPosPage::openPaymentPage()
{
    const QString bakiye = balanceText();
    // An empty text returned by the server counts as unreachable too, since no error case is told
    // apart here.
    if (bakiye.isEmpty()) {
        ShowMessage(QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"), MsgKind::Error);
        emit unreachable();
        return;
    }
    const QString address = PaymentPageAddress(m_webHost, m_context.sbilgi.CARINO, m_context.sbilgi.CariAdi, bakiye);
    switch (ChoosePageRoute()) {
    case PageRoute::Embedded:
        sitem->navigate(address);
        break;
    case PageRoute::DesktopBrowser:
        // Only the desktop route passes the address through UrlEncode; the embedded browser gets
        // the address exactly as PaymentPageAddress built it.
        shell().openDocument(UrlEncode(address));
        break;
    // With no route only the warning shows. Unlike the empty-balance case, unreachable is not
    // emitted here.
    case PageRoute::None:
        ShowMessage(QStringLiteral("Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"),
                    MsgKind::Warning);
        break;
    }
}

} // namespace ravel
