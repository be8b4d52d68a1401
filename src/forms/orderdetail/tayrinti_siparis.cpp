/*
 * Builds and fills the order detail window. Ac creates it on the stack, loads the lines into sepet
 * and the footer into asagi over the given connection, then computes the totals and opens it
 * modally. The grid is bound to sepet and reads it in place, so a load replaces its content and
 * refreshes the grid. SepetHesapla writes the five totals, copies asagi into the info labels and
 * notes, and places the window; it runs once on the empty window and again after loading. Grid
 * resizes reapply the proportional column widths.
 */
#include "tayrinti_siparis.h"

#include "orderlinecolumns.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/gridexport.h"
#include "controls/shortcutkeys.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/dialoghost.h"
#include "utils/errorreport.h"
#include "utils/openreporter.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ravel {

namespace {

// Read-only values that can still be selected and copied with the mouse.
QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPlainTextEdit *noteBox(const char *name, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

// A titled box around a note, side by side with the other one.
QWidget *noteGroup(const QString &title, QPlainTextEdit *box, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(group);
    // Reparented into the group box, since the box was created with the bottom panel as its
    // parent.
    box->setParent(group);
    layout->addWidget(box);
    return group;
}

} // namespace

void Tayrinti_siparis::Ac(ServiceConnection &bagc, int carino, int idno, QWidget *owner)
{
    Tayrinti_siparis window(owner);
    // The footer is loaded only if the lines loaded; either failure returns before the window is
    // shown, and the window is destroyed on return.
    if (!window.SepetDoldur(bagc, carino, idno) || !window.DipDoldur(bagc, idno))
        return;
    // Recomputed because the constructor computed over the still empty table.
    window.SepetHesapla();
    dialogs().showModal(&window);
}

Tayrinti_siparis::Tayrinti_siparis(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ayrinti_siparis"));
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    auto *root = new QVBoxLayout(this);

    DataGrid *g = cxGridDBTableView1 = new DataGrid(this);
    g->setObjectName(QStringLiteral("cxGridDBTableView1"));
    GridOptions options;
    // The footer row holds the summaries: a count of order dates and sums of MIKTAR and KALAN.
    options.footer = true;
    g->setOptions(options);
    g->setColumns(OrderLineColumns());
    g->setSummaries({GridSummary{QStringLiteral("VERILISTARIHI"), SummaryKind::Count},
                     GridSummary{QStringLiteral("MIKTAR"), SummaryKind::Sum},
                     GridSummary{QStringLiteral("KALAN"), SummaryKind::Sum}});
    g->setTable(&sepet);
    g->installEventFilter(this);
    root->addWidget(g, 1);
    root->addWidget(buildBottom());

    // Connected after buildBottom, which creates both buttons.
    connect(Kapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(ExcelKaydet, &QPushButton::clicked, this, [this] { ExportGridToXls(*cxGridDBTableView1); });
    BindExportKey(ExcelKaydet);
    // Run on the empty table so the labels are filled and the window has its place before any
    // load.
    SepetHesapla();
}

QWidget *Tayrinti_siparis::buildBottom()
{
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("altpanel"));
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(buildInfoGroup(bottom));
    memomesaj = noteBox("memomesaj", bottom);
    memonot = noteBox("memonot", bottom);
    row->addWidget(noteGroup(QStringLiteral("Mesajınız:"), memomesaj, bottom), 1);
    row->addWidget(noteGroup(QStringLiteral("Siparişi Alanın Notu:"), memonot, bottom), 1);
    row->addWidget(buildTotalsGroup(bottom));

    auto *buttons = new QVBoxLayout;
    Kapat = new QPushButton(QStringLiteral("Kapat"), bottom);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    ExcelKaydet = new QPushButton(QStringLiteral("Excel Kaydet"), bottom);
    ExcelKaydet->setObjectName(QStringLiteral("ExcelKaydet"));
    for (QPushButton *b : {Kapat, ExcelKaydet}) {
        b->setAutoDefault(false);
        b->setMinimumSize(120, 44);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    return bottom;
}

QWidget *Tayrinti_siparis::buildInfoGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), parent);
    auto *grid = new QGridLayout(group);
    // Pointers to the label fields, so one loop creates each value label and stores it into its
    // field; the three arrays must keep the same order and the count of 5.
    QLabel **values[] = {&lbldurumu, &lblteslimcinsi, &lblkargocinsi, &lblkargo, &lblveren};
    const char *names[] = {"lbldurumu", "lblteslimcinsi", "lblkargocinsi", "lblkargo", "lblveren"};
    const char *captions[] = {"Sipariş Durumu:", "Teslim Cinsi:", "Kargo Cinsi:", "Kargo:", "Veren:"};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), group), i, 0);
        *values[i] = valueLabel(names[i], group);
        grid->addWidget(*values[i], i, 1);
    }
    return group;
}

QWidget *Tayrinti_siparis::buildTotalsGroup(QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Tutar"), parent);
    auto *grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    QLabel **values[] = {&lbltoplam, &lblindirimtoplam, &lblaratoplam, &lblvergi, &lblgeneltoplam};
    const char *names[] = {"lbltoplam", "lblindirimtoplam", "lblaratoplam", "lblvergi", "lblgeneltoplam"};
    const char *captions[] = {"Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:"};
    for (int i = 0; i < 5; ++i) {
        // Decoded as UTF-8 because captions such as İndirim Toplam hold non-ASCII letters.
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), group), i, 0);
        *values[i] = valueLabel(names[i], group);
        (*values[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*values[i])->setMinimumWidth(120);
        grid->addWidget(*values[i], i, 1);
    }
    QFont bold = lblgeneltoplam->font();
    bold.setBold(true);
    lblgeneltoplam->setFont(bold);
    return group;
}

bool Tayrinti_siparis::SepetDoldur(ServiceConnection &bagc, int carino, int idno)
{
    ServiceCall call(bagc, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return false;
    // Filled in a local table and moved into sepet only on success, so a failed load leaves sepet
    // as it was; a null reader yields an empty opened table and still returns true.
    MemTable lines;
    try {
        if (const MemTable *reader = call.client().SiparisAyrintisi2(carino, idno))
            lines.copyFromReader(*reader);
    } catch (const std::exception &e) {
        call.close();
        ReportError(e);
        return false;
    }
    lines.open();
    ApplyFloatDisplayFormat(lines);
    sepet = std::move(lines);
    cxGridDBTableView1->refresh();
    return true;
}

bool Tayrinti_siparis::DipDoldur(ServiceConnection &bagc, int idno)
{
    ServiceCall call(bagc, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return false;
    try {
        // A null footer leaves asagi untouched and still succeeds.
        if (const TSiparisDipAyrinti *dip = call.client().SiparisAytintisiDip(0, idno))
            asagi.Kopyala(*dip);
    } catch (const std::exception &e) {
        call.close();
        ReportError(e);
        return false;
    }
    return true;
}

void Tayrinti_siparis::SepetHesapla()
{
    // Qualified with ravel:: because the member of the same name hides the free function. Example:
    // TUTAR 100 and 50 with INDIRIMTUTAR 10 give toplam 150, indirim 10, ara 140, vergi 168 minus
    // 140 = 28, genel 168.
    m_totals = ravel::SepetHesapla(sepet);
    const OrderTotalTexts texts = FormatOrderTotals(m_totals);
    lbltoplam->setText(texts.toplam);
    lblindirimtoplam->setText(texts.indirim);
    lblaratoplam->setText(texts.ara);
    lblvergi->setText(texts.vergi);
    lblgeneltoplam->setText(texts.genel);
    showFooterTexts();
    placeOnScreen();
}

void Tayrinti_siparis::showFooterTexts()
{
    lbldurumu->setText(asagi.Durumu);
    lblteslimcinsi->setText(asagi.TeslimCinsi);
    lblkargocinsi->setText(asagi.KargoCinsi);
    lblkargo->setText(asagi.Kargo);
    lblveren->setText(asagi.Veren);
    memomesaj->setPlainText(asagi.SizinMesaj);
    memonot->setPlainText(asagi.BizimMesaj);
    // The seller's note is appended under a separator only when it holds more than whitespace.
    if (!asagi.SaticiNotu.trimmed().isEmpty()) {
        memonot->appendPlainText(QStringLiteral("----------------------"));
        memonot->appendPlainText(QStringLiteral("Satıcı Notu:"));
        memonot->appendPlainText(asagi.SaticiNotu);
    }
}

// 50 pixels from the screen's left edge, 100 narrower and 150 lower than
// the screen, centred vertically.
void Tayrinti_siparis::placeOnScreen()
{
    const QWidget *owner = parentWidget();
    // The owner's screen when there is one, otherwise the primary screen; with neither, the
    // geometry is left as it is.
    QScreen *s = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // Example: an available area of 1920 by 1040 at the origin gives x 50, y 75, width 1820,
    // height 890; both sizes are at least 200.
    setGeometry(area.left() + 50, area.top() + 75, qMax(200, area.width() - 100), qMax(200, area.height() - 150));
}

// The proportional widths follow every resize of the grid.
bool Tayrinti_siparis::eventFilter(QObject *watched, QEvent *event)
{
    // The event is still passed on, so the grid handles its own resize as well.
    if (watched == cxGridDBTableView1 && event->type() == QEvent::Resize)
        cxGridDBTableView1->applyProportionalWidths();
    return QDialog::eventFilter(watched, event);
}

} // namespace ravel
