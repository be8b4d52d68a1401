/*
 * Lays out the balance change dialog from two label forms and the shared button row. showLine
 * fills it from one row of a MemTable, and the new quantity is read straight from the spin box
 * text. Enter pressed in the spin box is caught by the dialog's event filter, which accepts the
 * dialog.
 */
#include "tbakiyedegistir.h"

#include "changebuttons.h"
#include "service/memtable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ravel {

namespace {

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// Uses the default locale, so the decimal separator follows that locale. Grouping is turned off,
// so 1234.5 never gets a thousands separator.
QString ShortNumberText(double v)
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(v, 'g', QLocale::FloatingPointShortest);
}

Tbakiyedegistir::Tbakiyedegistir(QWidget *owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("bakiyedegistir"));
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(buildLinePanel());
    root->addWidget(buildQuantityPanel());
    root->addLayout(BuildChangeButtons(this, degistir, vazgec));
    // Both the spin box and its inner line edit are filtered, so Enter is caught whichever of them
    // receives the key press.
    adet->installEventFilter(this);
    adet->findChild<QLineEdit *>()->installEventFilter(this);
}

QWidget *Tbakiyedegistir::buildLinePanel()
{
    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Barkod:"), lblbarkod = valueLabel(panel, "lblbarkod"));
    form->addRow(QStringLiteral("Açıklama:"), lblaciklama = valueLabel(panel, "lblaciklama"));
    form->addRow(QStringLiteral("Finish Kod:"), lblfinish = valueLabel(panel, "lblfinish"));
    form->addRow(QStringLiteral("Marka:"), lblmarka = valueLabel(panel, "lblmarka"));
    form->addRow(QStringLiteral("Model:"), lblmodel = valueLabel(panel, "lblmodel"));
    return panel;
}

QWidget *Tbakiyedegistir::buildQuantityPanel()
{
    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Alınan sipariş:"), lblalinan = valueLabel(panel, "lblalinan"));
    form->addRow(QStringLiteral("Teslim Edilen:"), lblteslim = valueLabel(panel, "lblteslim"));
    form->addRow(QStringLiteral("Elimizde:"), lbleldeki = valueLabel(panel, "lbleldeki"));
    form->addRow(QStringLiteral("Eski bakiye:"), lbleski = valueLabel(panel, "lbleski"));
    adet = new QSpinBox(panel);
    adet->setObjectName(QStringLiteral("adet"));
    adet->setRange(1, 1000);
    adet->setValue(1);
    // Input outside the range is pulled to the nearest bound when the spin box corrects it.
    adet->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    form->addRow(QStringLiteral("Yeni bakiye:"), adet);
    return panel;
}

void Tbakiyedegistir::showLine(const MemTable &lines, int row, bool showEldeki)
{
    auto text = [&](const char *field) { return lines.value(row, QString::fromUtf8(field)).toString(); };
    auto number = [&](const char *field) {
        return ShortNumberText(lines.value(row, QString::fromUtf8(field)).toDouble());
    };
    lblbarkod->setText(text("BARKOD"));
    lblaciklama->setText(text("ACIKLAMA"));
    lblfinish->setText(text("FINISHKOD"));
    lblmarka->setText(text("MARKA"));
    lblmodel->setText(text("MODEL"));
    // The three quantities go through ShortNumberText; ELDEKI is shown as the row's raw text.
    lblalinan->setText(number("MIKTAR"));
    lblteslim->setText(number("TESLIMEDILEN"));
    lbleski->setText(number("KALAN"));
    lbleldeki->setText(text("ELDEKI"));
    lbleldeki->setVisible(showEldeki);
}

// Reads the typed text rather than value(), because Enter is intercepted before the spin box may
// have taken the text in. Typed "5000" gives 1000, and text that does not parse falls back to
// value().
int Tbakiyedegistir::yeniBakiye() const
{
    bool ok = false;
    const int typed = adet->cleanText().trimmed().toInt(&ok);
    if (!ok)
        return adet->value();
    return qBound(adet->minimum(), typed, adet->maximum());
}

void Tbakiyedegistir::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus and a full selection let the user type over the quantity at once.
    adet->setFocus();
    adet->selectAll();
}

bool Tbakiyedegistir::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is consumed either way, so no button or default handling sees it. The dialog
        // accepts when the new balance is above zero.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (yeniBakiye() > 0)
                accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ravel
