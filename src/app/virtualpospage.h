#pragma once
// The "Sanal Pos" tab page: on every showing asks the server for the
// account's balance text and opens the firm's payment page for the account,
// inside the tab (`sitem`) or in the desktop's browser.

#include "pagecontext.h"

#include <QString>
#include <QWidget>

namespace ravel {

class EmbeddedBrowser;

// The payment page's address, the inserted values joined as they stand:
// web host root + "/odemeportal.html?carino=" + carino + "&sube=MERKEZ&firmasi="
// + account name + "&bakiye=" + balance text.
QString PaymentPageAddress(const QString &webHost, int carino, const QString &cariAdi, const QString &bakiye);

class VirtualPosPage : public QWidget {
    Q_OBJECT
public:
    VirtualPosPage(const PageContext &context, const QString &webHost, QWidget *parent = nullptr);

    EmbeddedBrowser *sitem;

    // What each showing of the tab does: the balance, then the payment page.
    void openPaymentPage();

signals:
    // The balance could not be had: the main window shows the stock list.
    void unreachable();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString balanceText();

    PageContext m_context;
    QString m_webHost;
};

} // namespace ravel
