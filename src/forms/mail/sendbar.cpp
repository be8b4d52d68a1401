#include "sendbar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace ravel {

SendBar BuildSendBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("altpanel"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 6, 6, 6);
    auto *gonder = new QPushButton(QStringLiteral("Gönder"), bar);
    gonder->setObjectName(QStringLiteral("Gonder"));
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), bar);
    kapat->setObjectName(QStringLiteral("Kapat"));
    for (QPushButton *b : {gonder, kapat}) {
        b->setAutoDefault(false);
        b->setMinimumSize(120, 35);
    }
    row->addWidget(gonder);
    row->addStretch(1);
    row->addWidget(kapat);
    return {bar, gonder, kapat};
}

} // namespace ravel
