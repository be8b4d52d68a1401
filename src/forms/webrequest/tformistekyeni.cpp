#include "tformistekyeni.h"

#include "utils/shell.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ravel {

QString RequestFormAddress(const QString &webHost, const QString &machineId)
{
    const QString base = webHost.contains(QStringLiteral("://")) ? webHost : QStringLiteral("https://") + webHost;
    return base + QStringLiteral("/formmailgonder.aspx?carino=0&kullanici= &id=") + machineId;
}

Tformistekyeni::Tformistekyeni(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("formistekyeni"));
    resize(kWidth, kHeight);

    WebBrowser1 = new QLabel(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setAlignment(Qt::AlignCenter);
    WebBrowser1->setWordWrap(true);
    WebBrowser1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    WebBrowser1->setFrameShape(QFrame::StyledPanel);

    Kapat = new QPushButton(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setAutoDefault(false);
    connect(Kapat, &QPushButton::clicked, this, &QDialog::close);

    auto *bar = new QHBoxLayout;
    bar->addWidget(Kapat);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser1, 1);
    layout->addLayout(bar);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tformistekyeni::Navigate(const QString &address)
{
    m_address = address;
    WebBrowser1->setText(QStringLiteral("İstek formu tarayıcınızda açıldı:\n\n%1\n\n"
                                        "Formu doldurduktan sonra bu pencereyi kapatınız.")
                             .arg(address));
    shell().openDocument(address);
}

} // namespace ravel
