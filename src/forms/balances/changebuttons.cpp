/*
 * Creates the change dialogs' button row and hands the buttons back through the reference
 * parameters so the dialog can keep them. The layout comes back without a parent and must be added
 * to the dialog's own layout.
 */
#include "changebuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace ravel {

QHBoxLayout *BuildChangeButtons(QDialog *dialog, QPushButton *&degistir, QPushButton *&vazgec)
{
    auto *buttons = new QHBoxLayout;
    degistir = new QPushButton(QStringLiteral("Değiştir"), dialog);
    degistir->setObjectName(QStringLiteral("degistir"));
    vazgec = new QPushButton(QStringLiteral("Vazgeç"), dialog);
    vazgec->setObjectName(QStringLiteral("vazgec"));
    for (QPushButton *b : {degistir, vazgec}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    QObject::connect(degistir, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(vazgec, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace ravel
