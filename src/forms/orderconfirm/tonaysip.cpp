/*
 * Builds the order confirmation dialog and drives its choices. Ac constructs the widgets, then
 * loadChoices fills the delivery and cargo type groups from the server on a cloned connection.
 * Choosing a cargo type fetches that type's firms into kargo on the dialog's own connection,
 * refills kargocombo and shows the chosen firm's UYARI text. Evet checks the three choices in
 * order and, only when all pass, copies the identifiers into td, kt and KN and accepts. Hayır
 * rejects without touching them. kargo is shared by the combo refill, the warning lookup and the
 * final SIRANO read.
 */
#include "tonaysip.h"

#include "controls/radiogroup.h"

#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/dialoghost.h"
#include "utils/openreporter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravel {

namespace {

QFont fixedBold(int pixels)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

// Rows of (identifier, text), read by position, in the server's order;
// the entry at index 1 (or the only one) is then selected.
void fillChoices(RadioGroup *group, const MemTable *rows)
{
    // Cleared first so a second call never appends to old entries. Rows are read only when the
    // table has at least the identifier and text columns; with fewer, or with no rows, the group
    // stays empty and nothing is selected.
    group->clear();
    if (rows && rows->fieldCount() >= 2)
        for (int r = 0; r < rows->recordCount(); ++r)
            group->addItem(rows->value(r, 1).toString(), rows->value(r, 0).toInt());
    if (group->count() > 0)
        group->setItemIndex(qMin(1, group->count() - 1));
}

} // namespace

std::unique_ptr<TONAYSIP> TONAYSIP::Ac(QWidget *owner, ServiceConnection &c, const QString &mesaj,
                                       const TSonucBilgisi &sbilgi, const QString &toplam)
{
    // Server calls run only after the constructor has built every widget, since fillChoices writes
    // into the groups.
    auto dialog = std::make_unique<TONAYSIP>(owner, c, mesaj, sbilgi, toplam);
    dialog->loadChoices();
    return dialog;
}

TONAYSIP::TONAYSIP(QWidget *owner, ServiceConnection &c, const QString &mesaj, const TSonucBilgisi &sbilgi,
                   const QString &toplam)
    : QDialog(owner, Qt::Tool), m_connection(c), m_sbilgi(sbilgi), m_toplam(toplam)
{
    setObjectName(QStringLiteral("ONAYSIP"));
    setWindowTitle(QStringLiteral("Sipariş Onay"));
    setFixedSize(894, 526);
    auto *root = new QVBoxLayout(this);
    root->addWidget(buildChoiceStrip());
    buildSummary(root, mesaj);
    buildButtons(root);

    // Connected after the build steps, because the widgets they name exist only then. Hayır
    // rejects directly, so td, kt and KN keep their zeros.
    connect(boxkargo, &RadioGroup::itemChosen, this, &TONAYSIP::cargoTypeChosen);
    connect(kargocombo, &QComboBox::currentIndexChanged, this, &TONAYSIP::cargoFirmChosen);
    connect(evet, &QPushButton::clicked, this, &TONAYSIP::evetClick);
    connect(hayir, &QPushButton::clicked, this, &QDialog::reject);
}

// Delivery type, cargo type, cargo firm and note, side by side.
QWidget *TONAYSIP::buildChoiceStrip()
{
    auto *strip = new QWidget(this);
    strip->setFixedHeight(171);
    auto *sl = new QHBoxLayout(strip);
    sl->setContentsMargins(0, 0, 0, 0);
    teslimbox = new RadioGroup(QStringLiteral("Teslim Durumu"), strip);
    teslimbox->setObjectName(QStringLiteral("teslimbox"));
    boxkargo = new RadioGroup(QStringLiteral("Kargo Türleri"), strip);
    boxkargo->setObjectName(QStringLiteral("boxkargo"));
    // Stretch factors 3, 3, 3 and 4: the note box takes 4 of 13 parts of the strip's width.
    sl->addWidget(teslimbox, 3);
    sl->addWidget(boxkargo, 3);
    sl->addWidget(buildFirmGroup(strip), 3);
    sl->addWidget(buildNoteGroup(strip), 4);
    return strip;
}

QWidget *TONAYSIP::buildFirmGroup(QWidget *parent)
{
    auto *firmGroup = new QGroupBox(QStringLiteral("Kargo"), parent);
    auto *fl = new QVBoxLayout(firmGroup);
    kargocombo = new QComboBox(firmGroup);
    kargocombo->setObjectName(QStringLiteral("kargocombo"));
    kargocombo->setEditable(false);
    uyarikargo = new QLabel(firmGroup);
    uyarikargo->setObjectName(QStringLiteral("uyarikargo"));
    uyarikargo->setWordWrap(true);
    // Fixed to three text lines plus 4 pixels, so a long or empty warning never changes the height
    // of the firm group.
    uyarikargo->setFixedHeight(3 * uyarikargo->fontMetrics().lineSpacing() + 4);
    uyarikargo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fl->addWidget(kargocombo);
    fl->addWidget(uyarikargo);
    fl->addStretch(1);
    return firmGroup;
}

QWidget *TONAYSIP::buildNoteGroup(QWidget *parent)
{
    auto *noteGroup = new QGroupBox(QStringLiteral("Mesaj"), parent);
    auto *nl = new QVBoxLayout(noteGroup);
    aciklamagir = new QPlainTextEdit(noteGroup);
    aciklamagir->setObjectName(QStringLiteral("aciklamagir"));
    aciklamagir->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #F6F9FB; font-weight: bold; }"));
    nl->addWidget(aciklamagir);
    return noteGroup;
}

// Who orders for which account and what amount, then the account warning.
void TONAYSIP::buildSummary(QBoxLayout *root, const QString &mesaj)
{
    ozet = new QLabel(this);
    ozet->setObjectName(QStringLiteral("ozet"));
    ozet->setFont(fixedBold(16));
    // Each caption is padded to nine characters before the colon, so in the fixed-pitch font the
    // three values start in the same column. Lines are joined with CR LF.
    ozet->setText(QStringLiteral("Kullanıcı: ") + m_sbilgi.ADI + QStringLiteral("\r\n")
                  + QStringLiteral("Cari     : ") + m_sbilgi.CariAdi + QStringLiteral("\r\n")
                  + QStringLiteral("Tutar    : ") + m_toplam);
    root->addWidget(ozet);
    uyari = new QLabel(mesaj, this);
    uyari->setObjectName(QStringLiteral("uyari"));
    uyari->setFont(fixedBold(14));
    uyari->setWordWrap(true);
    uyari->setStyleSheet(QStringLiteral("color: red;"));
    root->addWidget(uyari);
    root->addStretch(1);
}

// The question with "Evet" at the left and "Hayır" at the right.
void TONAYSIP::buildButtons(QBoxLayout *root)
{
    auto *question = new QLabel(QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"), this);
    QFont qf(QStringLiteral("Tahoma"));
    qf.setPixelSize(20);
    qf.setBold(true);
    question->setFont(qf);
    question->setAlignment(Qt::AlignCenter);
    root->addWidget(question);
    auto *buttons = new QHBoxLayout;
    evet = new QPushButton(QStringLiteral("Evet"), this);
    evet->setObjectName(QStringLiteral("evet"));
    hayir = new QPushButton(QStringLiteral("Hayır"), this);
    hayir->setObjectName(QStringLiteral("hayir"));
    for (QPushButton *b : {evet, hayir}) {
        b->setAutoDefault(false);
        b->setMinimumSize(140, 44);
    }
    buttons->addWidget(evet);
    buttons->addStretch(1);
    buttons->addWidget(hayir);
    root->addLayout(buttons);
}

QString TONAYSIP::note() const
{
    return aciklamagir->toPlainText();
}

void TONAYSIP::loadChoices()
{
    // A clone of the connection is opened for this call; a failed open has already been reported
    // through the opener and leaves both groups empty.
    ServiceCall call(m_connection, ServiceCall::Clone, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return;
    try {
        // Delivery types first, then cargo types; an exception from either shows its message, and
        // a group filled before it keeps its entries.
        fillChoices(teslimbox, call.client().TeslimVer());
        fillChoices(boxkargo, call.client().KargoVer());
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
    }
}

// The firms of a cargo type into kargo, on the main connection; false (and
// kargo as it was) when they cannot be loaded.
bool TONAYSIP::loadFirms(int cargoType)
{
    ServiceCall call(m_connection, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return false;
    try {
        const MemTable *firms = call.client().KargolarVer(cargoType);
        // A null result keeps the previous firms and still counts as success.
        if (firms)
            kargo.assignPacket(*firms);
    } catch (const std::exception &e) {
        call.close();
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
        return false;
    }
    return true;
}

void TONAYSIP::cargoTypeChosen(int index)
{
    // The old warning is cleared first, so a failed load or a cleared choice leaves no stale text;
    // the combo then keeps its old entries.
    uyarikargo->clear();
    if (index < 0 || !loadFirms(boxkargo->selectedId()))
        return;
    // Signals are blocked while the combo is refilled, so cargoFirmChosen does not run for each
    // intermediate index; it runs once at the end instead.
    const QSignalBlocker block(kargocombo);
    kargocombo->clear();
    // A blank first entry, which evetClick rejects as no firm chosen.
    kargocombo->addItem(QStringLiteral(" "));
    const int name = kargo.fieldIndex(QStringLiteral("ADI"));
    for (int r = 0; name >= 0 && r < kargo.recordCount(); ++r)
        kargocombo->addItem(kargo.value(r, name).toString());
    // With firms, the first real firm is preselected; with none, the count is 1 and nothing is
    // selected. Example: three firms give four entries and index 1. A missing ADI column adds only
    // the blank.
    kargocombo->setCurrentIndex(kargocombo->count() > 1 ? 1 : -1);
    cargoFirmChosen();
}

void TONAYSIP::cargoFirmChosen()
{
    // fieldValue then reads the row that locate found by the shown name; an unmatched name clears
    // the warning.
    if (kargo.locate(QStringLiteral("ADI"), kargocombo->currentText()))
        uyarikargo->setText(kargo.fieldValue(QStringLiteral("UYARI")).toString());
    else
        uyarikargo->clear();
}

void TONAYSIP::evetClick()
{
    // Checked in the order delivery, cargo type, firm; the first failure warns and stops, leaving
    // the dialog open and the results unchanged.
    if (teslimbox->itemIndex() < 0) {
        ShowMessage(QStringLiteral("Lütfen Teslim Durumu Seçiniz !"), MsgKind::Warning);
        return;
    }
    if (boxkargo->itemIndex() < 0) {
        ShowMessage(QStringLiteral("Lütfen Kargo Türünü Seçiniz !"), MsgKind::Warning);
        return;
    }
    const QString firm = kargocombo->currentText();
    // The blank entry and any text matching no ADI row both count as no firm.
    if (firm.trimmed().isEmpty() || !kargo.locate(QStringLiteral("ADI"), firm)) {
        ShowMessage(QStringLiteral("Lütfen Kargo  Seçiniz !"), MsgKind::Warning);
        kargocombo->setFocus();
        return;
    }
    // SIRANO comes from the row located just above; the three results are set only here, right
    // before accept.
    KN = kargo.fieldValue(QStringLiteral("SIRANO")).toInt();
    td = teslimbox->selectedId();
    kt = boxkargo->selectedId();
    accept();
}

} // namespace ravel
