/*
 * Builds the shared bottom bar and places it under a form's fields. The bar and its buttons are
 * children of the widget passed in, so that widget deletes them; the caller keeps only the
 * returned pointers.
 */
#include "sendbar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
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
        // Not auto-default, so Enter typed in a field presses neither button.
        b->setAutoDefault(false);
        b->setMinimumSize(120, 35);
    }
    row->addWidget(gonder);
    row->addStretch(1);
    row->addWidget(kapat);
    return {bar, gonder, kapat};
}

SendBar LayOutRequestForm(QDialog *form, QLayout *fields)
{
    auto *root = new QVBoxLayout(form);
    root->setContentsMargins(0, 0, 0, 0);
    root->addLayout(fields);
    // The stretch keeps the bar at the bottom of the fixed-size form.
    root->addStretch(1);
    const SendBar send = BuildSendBar(form);
    root->addWidget(send.bar);
    QObject::connect(send.Kapat, &QPushButton::clicked, form, &QDialog::reject);
    return send;
}

} // namespace ravel
