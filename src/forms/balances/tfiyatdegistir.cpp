/*
 * A small tool dialog for a new unit price and discount rate. setValues fills the two spin boxes.
 * Each key released in either field goes through the event filter to recalc, which reads the typed
 * text back through readField and shows the net price and the 20 % VAT price in the two labels.
 */
#include "tfiyatdegistir.h"

#include "changebuttons.h"
#include "utils/formats.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravel {

namespace {

// A spin box for amounts, with two decimals, grouping, a " TL" suffix and no step arrows, so
// values can only be typed; a value set outside 0..maximum is clamped to that range.
QDoubleSpinBox *currencyField(QWidget *parent, const char *name, double maximum)
{
    auto *f = new QDoubleSpinBox(parent);
    f->setObjectName(QString::fromUtf8(name));
    f->setDecimals(2);
    f->setRange(0, maximum);
    f->setSuffix(QStringLiteral(" TL"));
    f->setGroupSeparatorShown(true);
    f->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return f;
}

double readField(const QDoubleSpinBox *f)
{
    // cleanText is the text as it stands now, without the suffix, so the labels follow the typing
    // before the spin box commits its value.
    QString t = f->cleanText().trimmed();
    bool ok = false;
    const double v = f->locale().toDouble(t, &ok);
    return ok ? v : 0;
}

} // namespace

double NetPrice(double p, double d)
{
    // For example, p 200 and d 15 give 200 - 200 * 15 / 100 = 170; a rate of 0 or less leaves the
    // price unchanged.
    return d > 0 ? p - p * d / 100 : p;
}

Tfiyatdegistir::Tfiyatdegistir(QWidget *owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("fiyatdegistir"));
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    setSizeGripEnabled(true);
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    _fiyat = currencyField(this, "_fiyat", 999999999.99);
    _iskonto = currencyField(this, "_iskonto", 100);
    form->addRow(QStringLiteral("Fiyat:"), _fiyat);
    form->addRow(QStringLiteral("İndirim Oranı %:"), _iskonto);
    LBLNET = new QLabel(QStringLiteral("Net Fiyat:"), this);
    LBLNET->setObjectName(QStringLiteral("LBLNET"));
    LABELKDV = new QLabel(QStringLiteral("Net Fiyat:"), this);
    LABELKDV->setObjectName(QStringLiteral("LABELKDV"));
    form->addRow(QStringLiteral("Net Fiyat:"), LBLNET);
    form->addRow(QStringLiteral("KDV Dahil Fiyat:"), LABELKDV);
    root->addLayout(form);
    root->addLayout(BuildChangeButtons(this, degistir, vazgec));
    for (QDoubleSpinBox *f : {_fiyat, _iskonto}) {
        // Both the spin box and its inner line edit are watched, so a key released in either one
        // reaches recalc.
        f->installEventFilter(this);
        f->findChild<QLineEdit *>()->installEventFilter(this);
    }
}

void Tfiyatdegistir::setValues(double fiyat, double iskonto)
{
    _fiyat->setValue(fiyat);
    _iskonto->setValue(iskonto);
}

double Tfiyatdegistir::fiyat() const
{
    return readField(_fiyat);
}

double Tfiyatdegistir::iskonto() const
{
    return readField(_iskonto);
}

void Tfiyatdegistir::recalc()
{
    const double net = NetPrice(fiyat(), iskonto());
    const QString pattern = QStringLiteral("#,###,##00.00");
    LBLNET->setText(FormatFloat(pattern, net));
    // With the net of 170 from above, this label shows 170 * 1.2 = 204.
    LABELKDV->setText(FormatFloat(pattern, net * 1.2));
}

bool Tfiyatdegistir::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease)
        recalc();
    // The event is never consumed; it always goes on to the base filter.
    return QDialog::eventFilter(watched, event);
}

} // namespace ravel
