/*
 * Builds the "Cari Bilgileri" group as a two-column grid of bold captions and value labels that
 * can be selected and wrap. Each value label is kept in m_values under its caption text. showRow
 * looks the labels up by those same captions, fills them from one MemTable row through cell and
 * BalanceLine, and then shows the group. The group starts hidden and hides again for a row outside
 * the table.
 */
#include "customerdetails.h"

#include "service/memtable.h"
#include "utils/formats.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>

namespace ravel {

namespace {

QString cell(const MemTable &table, int row, const char *field)
{
    const QVariant v = table.value(row, QString::fromLatin1(field));
    if (v.isNull())
        return {};
    // Doubles use the default locale with grouping off and the shortest exact digits, so 1234.5
    // becomes 1234,5 under a comma-decimal locale, never 1.234,5; values of any other type go
    // through toString.
    if (v.typeId() == QMetaType::Double) {
        // The number as the regional settings write it, without grouping.
        QLocale loc;
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    return v.toString();
}

QString lines(const QStringList &parts)
{
    return parts.join(QLatin1Char('\n'));
}

} // namespace

QString BalanceLine(double balance, const QString &state)
{
    // The state follows after one blank even when it is empty, which leaves a trailing blank.
    return FormatFloat(QStringLiteral("#,###,##0.00"), balance) + QLatin1Char(' ') + state;
}

CustomerDetails::CustomerDetails(QWidget *parent) : QGroupBox(QStringLiteral("Cari Bilgileri"), parent)
{
    setObjectName(QStringLiteral("caribilgileri"));
    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(6);
    // Rows go down in call order. The caption strings are also the keys that showRow and value()
    // use, so a caption changed here must be changed there too.
    addPair(QStringLiteral("CariKod:"), "lblcarikod");
    addPair(QStringLiteral("Cari Adı:"), "lblcariadi");
    addPair(QStringLiteral("Yetkili:"), "lblyetkili");
    addRule();
    addPair(QStringLiteral("Özel Kod:"), "lblozelkod");
    addPair(QStringLiteral("Ana Grup:"), "lblanagrup");
    addPair(QStringLiteral("Alt Grup:"), "lblaltgrup");
    addRule();
    addPair(QStringLiteral("Adres:"), "lbladres");
    addPair(QStringLiteral("Vergi D.:"), "lblvergi");
    addPair(QStringLiteral("Telefon:"), "lbltelefon");
    addPair(QStringLiteral("Fax:"), "lblfax");
    addPair(QStringLiteral("Gsm:"), "lblgsm");
    addPair(QStringLiteral("E-mail:"), "lblemail");
    addRule();
    addPair(QStringLiteral("İndirim %:"), "lblindirim");
    addPair(QStringLiteral("Vade (Gün):"), "lblvade");
    addRule();
    addPair(QStringLiteral("Bakiye:"), "lblbakiye");
    QLabel *balance = value(QStringLiteral("Bakiye:"));
    balance->setMinimumWidth(100);
    balance->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The stretch row under the last pair takes any spare height, which keeps the pairs at the
    // top.
    grid->setRowStretch(grid->rowCount(), 1);
    hide();
}

void CustomerDetails::addPair(const QString &caption, const char *name)
{
    // layout() is the QGridLayout the constructor made, so addPair and addRule only work after it
    // has been set.
    auto *grid = static_cast<QGridLayout *>(layout());
    const int row = grid->rowCount();
    auto *captionLabel = new QLabel(caption, this);
    QFont bold = captionLabel->font();
    bold.setBold(true);
    captionLabel->setFont(bold);
    auto *valueLabel = new QLabel(this);
    valueLabel->setObjectName(QString::fromLatin1(name));
    valueLabel->setWordWrap(true);
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(captionLabel, row, 0, Qt::AlignTop);
    grid->addWidget(valueLabel, row, 1, Qt::AlignTop);
    m_values.insert(caption, valueLabel);
}

void CustomerDetails::addRule()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    // The rule takes a row of its own, spanning both columns.
    grid->addWidget(rule, grid->rowCount(), 0, 1, 2);
}

void CustomerDetails::showRow(const MemTable &t, int r)
{
    // Any row outside 0..recordCount()-1, -1 included, hides the group without reading the table.
    if (r < 0 || r >= t.recordCount()) {
        hide();
        return;
    }
    const auto set = [this](const char *caption, const QString &text) {
        // Every caption passed here must be one added in the constructor, because m_values.value
        // gives no label for any other. The balance uses TLBAKIYE's raw number, where null counts
        // as 0, so that BalanceLine can format it.
        m_values.value(QString::fromUtf8(caption))->setText(text);
    };
    set("CariKod:", cell(t, r, "CARIKOD"));
    set("Cari Adı:", cell(t, r, "CARIADI"));
    set("Yetkili:", cell(t, r, "YETKILI"));
    set("Özel Kod:", cell(t, r, "OZELKOD"));
    set("Ana Grup:", cell(t, r, "ANAGRUP"));
    set("Alt Grup:", cell(t, r, "ALTGRUP"));
    set("Adres:", lines({cell(t, r, "ADRES1"), cell(t, r, "ADRES2"),
                         cell(t, r, "ILCE") + QLatin1Char('/') + cell(t, r, "IL")}));
    set("Vergi D.:", cell(t, r, "VERGIDAIRESI") + QLatin1Char('/') + cell(t, r, "VERGINO"));
    set("Telefon:", lines({cell(t, r, "TEL1"), cell(t, r, "TEL2")}));
    set("Fax:", lines({cell(t, r, "FAX1"), cell(t, r, "FAX2")}));
    set("Gsm:", cell(t, r, "GSM"));
    set("E-mail:", cell(t, r, "EMAIL"));
    set("İndirim %:", cell(t, r, "INDIRIM"));
    set("Vade (Gün):", cell(t, r, "VADE"));
    set("Bakiye:", BalanceLine(t.value(r, QStringLiteral("TLBAKIYE")).toDouble(), cell(t, r, "DURUM")));
    // The group is shown only after every label is filled, so it never appears with the previous
    // row's values.
    show();
}

} // namespace ravel
