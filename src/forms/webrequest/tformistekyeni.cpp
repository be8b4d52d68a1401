/*
 * Opens the request form page either inside the window's embedded browser or, when ChoosePageRoute
 * picks another route, in the desktop's browser with a note shown in the browser's place.
 */
#include "tformistekyeni.h"

#include "controls/webview/embeddedbrowser.h"
#include "controls/webview/pageroute.h"
#include "utils/shell.h"
#include "utils/webaddress.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ravel {

QString RequestFormAddress(const QString &webHost, const QString &machineId)
{
    // The machine ID is appended as given, and kullanici carries a literal space.
    return WebHostRoot(webHost) + QStringLiteral("/formmailgonder.aspx?carino=0&kullanici= &id=") + machineId;
}

Tformistekyeni::Tformistekyeni(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("formistekyeni"));
    resize(kWidth, kHeight);

    WebBrowser1 = new EmbeddedBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));

    desktopNote = new QLabel(this);
    desktopNote->setObjectName(QStringLiteral("desktopNote"));
    desktopNote->setAlignment(Qt::AlignCenter);
    desktopNote->setWordWrap(true);
    desktopNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The browser and the note share the layout with stretch 1; the note starts hidden, and
    // Navigate swaps the two only on the desktop route.
    desktopNote->hide();

    Kapat = new QPushButton(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setAutoDefault(false);
    connect(Kapat, &QPushButton::clicked, this, &QDialog::close);

    auto *bar = new QHBoxLayout;
    bar->addWidget(Kapat);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser1, 1);
    layout->addWidget(desktopNote, 1);
    layout->addLayout(bar);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tformistekyeni::Navigate(const QString &address)
{
    // The address is stored before routing, so address() reports it on either route.
    m_address = address;
    if (ChoosePageRoute() == PageRoute::Embedded) {
        WebBrowser1->navigate(address);
        return;
    }
    WebBrowser1->hide();
    desktopNote->setText(QStringLiteral("İstek formu tarayıcınızda açıldı:\n\n%1\n\n"
                                        "Formu doldurduktan sonra bu pencereyi kapatınız.")
                             .arg(address));
    desktopNote->show();
    // The window stays open after handing the page to the shell, until the user presses "Kapat".
    shell().openDocument(address);
}

} // namespace ravel
