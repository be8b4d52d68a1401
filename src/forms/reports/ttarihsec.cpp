/*
 * Builds a fixed-size tool dialog with two labelled date pickers and a centred "Seç" button that
 * accepts. The caller may hide the second row with useSingleDate before showing it. tarih2 then
 * falls back to the first picker, so single-day and two-day callers read both getters the same
 * way. DayNumber turns a chosen day into the server's day count.
 */
#include "ttarihsec.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace ravel {

Ttarihsec::Ttarihsec(QWidget *owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("tarihsec"));
    setWindowTitle(QStringLiteral("Tarih Seç"));
    auto *grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Tarih 1:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Tarih 2:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DateTimePicker1 = buildPicker("DateTimePicker1");
    DateTimePicker2 = buildPicker("DateTimePicker2");
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DateTimePicker2, 1, 1);
    grid->addWidget(Button1, 2, 0, 1, 2, Qt::AlignHCenter);
    // The layout pins the dialog to its size hint, so hiding the second row with useSingleDate
    // also shrinks the dialog.
    grid->setSizeConstraint(QLayout::SetFixedSize);   // not resizable
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

QDateEdit *Ttarihsec::buildPicker(const char *name)
{
    auto *picker = new QDateEdit(QDate::currentDate(), this);
    picker->setObjectName(QString::fromUtf8(name));
    picker->setCalendarPopup(true);
    return picker;
}

void Ttarihsec::useSingleDate()
{
    Label2->hide();
    DateTimePicker2->hide();
}

QDate Ttarihsec::tarih1() const
{
    return DateTimePicker1->date();
}

QDate Ttarihsec::tarih2() const
{
    // isHidden reflects the explicit hide of useSingleDate even before the dialog is shown, when
    // isVisible would still be false for both pickers.
    return DateTimePicker2->isHidden() ? DateTimePicker1->date() : DateTimePicker2->date();
}

double DayNumber(const QDate &day)
{
    // Example: 1899-12-31 gives 1 and 1900-01-01 gives 2; days before the base give negative
    // numbers.
    static const QDate base(1899, 12, 30);
    return double(base.daysTo(day));
}

} // namespace ravel
