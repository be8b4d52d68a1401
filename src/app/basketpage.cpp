/*
 * Builds the basket tab. A grid over the in-memory basket table has count and sum footers. A
 * bottom strip holds the selection buttons, the busy indicator and the balance warning, and a
 * totals box holds the send, Excel export and quick order buttons. Showing the tab checks the
 * balance warning and starts a list load through LoadBasket, while SepetGetir reloads at once on a
 * clone. Each reload updates the tab's badge caption and recomputes the totals from the table.
 * Selection changes are written to the row and sent to the service line by line; deleting lines
 * asks first, then reloads.
 */
#include "basketpage.h"

#include "controls/busyindicator.h"
#include "listload.h"
#include "basketentry.h"
#include "maingrids.h"
#include "ordersend.h"
#include "overduecheck.h"
#include "pagehost.h"
#include "quickorderopen.h"
#include "userkind.h"

#include "controls/badgecaption.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridexport.h"
#include "controls/namedmenu.h"
#include "controls/shortcutkeys.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/dialoghost.h"
#include "utils/formats.h"
#include "utils/openreporter.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ravel {

namespace {

const QString kCaption = QStringLiteral("Sepet");
// At least one integer digit and always two decimals, with the thousands grouped, so zero still
// shows as 0 and two decimal zeros.
const QString kTotalFormat = QStringLiteral("#,###,##0.00");

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(32);
    return b;
}

} // namespace

// Loads the customer's basket through SepetVer2 into the given table. Returns false when the call
// does not open or throws.
bool LoadBasket(ServiceConnection &connection, int carino, MemTable &into)
{
    ServiceCall call(connection, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return false;
    try {
        TServerMethods1Client::Packet packet = call.client().SepetVer2(carino);
        // A null packet still opens the table, so a basket with no lines becomes an open, empty
        // table.
        if (packet)
            into.assignPacket(*packet);
        else
            into.open();
        // The float display format is applied after every fill, packet or not.
        ApplyFloatDisplayFormat(into);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

BasketPage::BasketPage(const PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("ssepet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    DataGrid *g = cxGridDBTableView1 = new DataGrid(this);
    g->setObjectName(QStringLiteral("cxGridDBTableView1"));
    GridOptions options;
    options.headerHeight = 40;
    options.rowHeight = 40;
    options.rowSelect = false;
    options.focusRectangle = false;
    options.footer = true;
    g->setOptions(options);
    g->setColumns(BasketColumns());
    // The footer shows the line count under VERILISTARIHI and the sums of MIKTAR and NETTUTAR.
    g->setSummaries({GridSummary{QStringLiteral("VERILISTARIHI"), SummaryKind::Count},
                     GridSummary{QStringLiteral("MIKTAR"), SummaryKind::Sum},
                     GridSummary{QStringLiteral("NETTUTAR"), SummaryKind::Sum}});
    g->setTable(&m_sepet);
    // The page watches the grid's events so it can refit the columns when the grid is resized (see
    // eventFilter).
    g->installEventFilter(this);
    layout->addWidget(g);
    layout->addWidget(buildBottom());

    buildMenu();
    // A double click also passes the focused column, so a double click on the SEC column toggles
    // the selection instead of opening the line.
    connect(g, &DataGrid::rowDoubleClicked, this, [this](int row) {
        lineActivated(row, cxGridDBTableView1->focusedColumn());
    });
    connect(HepsiniSec, &QPushButton::clicked, this, [this] { setAllSelections(1); });
    connect(SecimleriKaldir, &QPushButton::clicked, this, [this] { setAllSelections(0); });
    connect(ExcelKaydet, &QPushButton::clicked, this, [this] { ExportGridToXls(*cxGridDBTableView1); });
    BindExportKey(ExcelKaydet);
    connect(Gonder, &QPushButton::clicked, this, [this] { GonderClick(*this); });
    // Fills the totals labels from the still-empty table, so they do not start blank.
    SepetToplamHesapla();
}

QWidget *BasketPage::buildBottom()
{
    auto *bottom = new QWidget(this);
    auto *col = new QVBoxLayout(bottom);
    col->setContentsMargins(0, 4, 0, 0);

    auto *strip = new QHBoxLayout;
    HepsiniSec = button("HepsiniSec", QStringLiteral("Hepsini Seç"), bottom);
    SecimleriKaldir = button("SecimleriKaldir", QStringLiteral("Seçimleri Kaldır"), bottom);
    sepetanimasyon = BusyIndicator("sepetanimasyon", bottom);
    lbluyarbakiye = new QLabel(bottom);
    lbluyarbakiye->setObjectName(QStringLiteral("lbluyarbakiye"));
    QFont warn(QStringLiteral("Tahoma"));
    warn.setPixelSize(16);
    warn.setBold(true);
    lbluyarbakiye->setFont(warn);
    lbluyarbakiye->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    lbluyarbakiye->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long warning wraps rather than widening the window's minimum.
    lbluyarbakiye->setWordWrap(true);
    strip->addWidget(HepsiniSec);
    strip->addWidget(SecimleriKaldir);
    strip->addWidget(sepetanimasyon);
    strip->addSpacing(12);
    strip->addWidget(lbluyarbakiye, 1);
    col->addLayout(strip);

    auto *mesaj = new QGroupBox(QStringLiteral("Mesaj"), bottom);
    mesaj->setObjectName(QStringLiteral("mesaj"));
    auto *ml = new QHBoxLayout(mesaj);
    ml->addStretch(1);
    auto *totals = new QGridLayout;
    totals->setHorizontalSpacing(16);
    totals->setVerticalSpacing(2);
    // The three arrays run in parallel: row i gets caption i, and the new value label is stored in
    // the member that values[i] points to.
    QLabel **values[] = {&lbltoplam, &lblindirimtoplam, &lblaratoplam, &lblvergi, &lblgeneltoplam};
    const char *names[] = {"lbltoplam", "lblindirimtoplam", "lblaratoplam", "lblvergi", "lblgeneltoplam"};
    const char *captions[] = {"Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:"};
    for (int i = 0; i < 5; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(captions[i]), mesaj);
        *values[i] = new QLabel(mesaj);
        (*values[i])->setObjectName(QString::fromLatin1(names[i]));
        (*values[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*values[i])->setMinimumWidth(120);
        // The last row, Genel Toplam, is bold in both caption and value.
        if (i == 4) {
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
            (*values[i])->setFont(bold);
        }
        totals->addWidget(caption, i, 0);
        totals->addWidget(*values[i], i, 1);
    }
    ml->addLayout(totals);
    ml->addSpacing(24);
    Gonder = button("Gonder", QStringLiteral("Gönder"), mesaj);
    ExcelKaydet = button("ExcelKaydet", QStringLiteral("Excel Kaydet"), mesaj);
    QPushButton *HizliSiparis = button("HizliSiparis", QStringLiteral("Hızlı Sipariş"), mesaj);
    connect(HizliSiparis, &QPushButton::clicked, this, [this] { OpenQuickOrder(*this); });
    for (QPushButton *b : {Gonder, ExcelKaydet, HizliSiparis}) {
        // Click focus only, so moving through the page with Tab skips these buttons.
        b->setFocusPolicy(Qt::ClickFocus);
        b->setMinimumSize(120, 60);
        ml->addWidget(b);
    }
    col->addWidget(mesaj);
    return bottom;
}

void BasketPage::buildMenu()
{
    PopupMenu1 = NamedMenu(this, "PopupMenu1", {
        {"SatirDegistir1", QStringLiteral("Satır Değiştir")},
        {"SatrSil1", QStringLiteral("Satır Sil")},
        {"HepsiniSil1", QStringLiteral("Hepsini Sil")},
    });
    // Satır Değiştir acts like a double click on the focused cell.
    connect(MenuAction(PopupMenu1, "SatirDegistir1"), &QAction::triggered, this, [this] {
        lineActivated(cxGridDBTableView1->focusedRow(), cxGridDBTableView1->focusedColumn());
    });
    connect(MenuAction(PopupMenu1, "SatrSil1"), &QAction::triggered, this, &BasketPage::SatrSil1Click);
    connect(MenuAction(PopupMenu1, "HepsiniSil1"), &QAction::triggered, this, &BasketPage::HepsiniSil1Click);
    connect(cxGridDBTableView1, &DataGrid::contextMenuRequested, PopupMenu1,
            [this](const QPoint &p) { PopupMenu1->popup(p); });
}

void BasketPage::ApplyUserKind(int kind)
{
    ApplyUserKindColumns(kind, MainList::Basket, cxGridDBTableView1);
}

QString BasketPage::warningText() const
{
    return lbluyarbakiye->text();
}

QString BasketPage::grandTotalText() const
{
    return lblgeneltoplam->text();
}

void BasketPage::fitColumns()
{
    const QScreen *s = screen();
    // The columns fit the screen's width, or the window's width when the page has no screen.
    cxGridDBTableView1->fitColumnsForScreen(s ? s->geometry().width() : window()->width());
}

bool BasketPage::eventFilter(QObject *watched, QEvent *event)
{
    // Refits on each resize of the grid, but not while the grid is disabled.
    if (watched == cxGridDBTableView1 && event->type() == QEvent::Resize && cxGridDBTableView1->isEnabled())
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void BasketPage::TabShown()
{
    // The old warning is cleared before the check, so it does not stay when the new check finds
    // nothing.
    lbluyarbakiye->clear();
    CariBakiyeUyariBak(m_context.bagc, m_context.sbilgi.CARINO, lbluyarbakiye);
    ListLoad load;
    load.grid = cxGridDBTableView1;
    load.busy = sepetanimasyon;
    load.list = &m_sepet;
    load.fill = LoadBasket;
    // arrived updates the caption and totals only when the data came; done runs either way, ends
    // the loading state, refits the columns and emits loaded.
    load.arrived = [this](bool ok) {
        if (ok)
            refreshView();
    };
    load.done = [this](bool) {
        m_loading = false;
        fitColumns();
        emit loaded();
    };
    m_loading = true;
    StartListLoad(this, m_context.bagc, m_context.sbilgi.CARINO, std::move(load));
}

bool BasketPage::SepetGetir()
{
    // Loads into a separate table on a clone, so a failed load leaves the shown basket untouched;
    // only a success replaces m_sepet.
    std::unique_ptr<ServiceConnection> clone = m_context.bagc.Clone();
    MemTable result;
    if (!LoadBasket(*clone, m_context.sbilgi.CARINO, result))
        return false;
    m_sepet = std::move(result);
    cxGridDBTableView1->refresh();
    refreshView();
    return true;
}

void BasketPage::refreshView()
{
    // The tab caption carries the line count as a badge.
    m_context.host.setPageCaption(this, MakeBadgeCaption(m_sepet.recordCount(), kCaption));
    SepetToplamHesapla();
}

void BasketPage::SepetToplamHesapla()
{
    // The totals are recomputed from the whole table each time, not adjusted per change.
    m_totals = SepetToplamlari(m_sepet);
    lbltoplam->setText(FormatFloat(kTotalFormat, m_totals.toplam));
    lblindirimtoplam->setText(FormatFloat(kTotalFormat, m_totals.indirim));
    lblaratoplam->setText(FormatFloat(kTotalFormat, m_totals.ara));
    lblvergi->setText(FormatFloat(kTotalFormat, m_totals.vergi));
    lblgeneltoplam->setText(FormatFloat(kTotalFormat, m_totals.genel));
}

void BasketPage::lineActivated(int tableRow, int column)
{
    if (tableRow < 0 || tableRow >= m_sepet.recordCount())
        return;
    // A column whose field is SEC toggles that line's selection; any other column, or none (-1),
    // opens the line for change.
    if (column >= 0 && cxGridDBTableView1->columns().at(column).field == QLatin1String("SEC"))
        toggleSelection(tableRow);
    else
        SepetSatirDegistir(*this, m_sepet.value(tableRow, QStringLiteral("SIRANO")).toInt());
}

void BasketPage::sendSelection(int sirano, int mark)
{
    // Each selection change opens its own clone call; a failure is shown, but the local mark stays
    // as set.
    ServiceCall call(m_context.bagc, ServiceCall::Clone, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return;
    try {
        call.client().SepetSecimGuncelle(sirano, mark);
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
    }
}

void BasketPage::toggleSelection(int tableRow)
{
    const QVariant sirano = m_sepet.value(tableRow, QStringLiteral("SIRANO"));
    // The cursor moves to the line by SIRANO, so recNo names that same row for the read and the
    // write.
    if (!m_sepet.locate(QStringLiteral("SIRANO"), sirano))
        return;
    const int sec = m_sepet.fieldIndex(QStringLiteral("SEC"));
    // Any non-zero mark counts as selected and becomes 0; a 0 becomes 1.
    const int mark = m_sepet.value(m_sepet.recNo(), sec).toInt() == 0 ? 1 : 0;
    m_sepet.setValue(m_sepet.recNo(), sec, mark);
    cxGridDBTableView1->refreshRow(m_sepet.recNo());
    // The row is redrawn before the service call, and the totals are recomputed after it.
    sendSelection(sirano.toInt(), mark);
    SepetToplamHesapla();
}

void BasketPage::setAllSelections(int mark)
{
    const int sec = m_sepet.fieldIndex(QStringLiteral("SEC"));
    const int sirano = m_sepet.fieldIndex(QStringLiteral("SIRANO"));
    if (sec >= 0 && sirano >= 0) {
        for (int r = 0; r < m_sepet.recordCount(); ++r) {
            // One service call per line, each on its own clone, so a basket of 20 lines sends 20
            // calls.
            m_sepet.setValue(r, sec, mark);
            sendSelection(m_sepet.value(r, sirano).toInt(), mark);
        }
        cxGridDBTableView1->refresh();
    }
    SepetToplamHesapla();
    // Afterwards focus returns to the host's search box.
    m_context.host.focusSearchBox();
}

void BasketPage::SatrSil1Click()
{
    const int row = cxGridDBTableView1->focusedRow();
    if (row < 0 || row >= m_sepet.recordCount())
        return;
    // Makes the focused line the current record, because the delete call reads SIRANO, BARKOD and
    // STOKADI from it.
    m_sepet.locate(QStringLiteral("SIRANO"), m_sepet.value(row, QStringLiteral("SIRANO")));
    if (AskYesNo(QStringLiteral("Satırı silmek istiyor musunuz "), MsgButton::No) != mrYes)
        return;
    ServiceCall call(m_context.bagc, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return;
    try {
        // Sends a copy of the session record, the line number, and a text made of the barcode, a
        // dash and the stock name.
        call.client().SepetSatirSil(std::make_unique<TSonucBilgisi>(m_context.sbilgi),
                             m_sepet.fieldValue(QStringLiteral("SIRANO")).toInt(),
                             m_sepet.fieldValue(QStringLiteral("BARKOD")).toString() + QStringLiteral("-")
                                 + m_sepet.fieldValue(QStringLiteral("STOKADI")).toString());
    } catch (const std::exception &e) {
        call.close();
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
        return;
    }
    call.close();
    // Reloads after a delete that did not throw, before the confirmation message.
    SepetGetir();
    ShowMessage(QStringLiteral("Satır silindi !"), MsgKind::Information);
}

void BasketPage::HepsiniSil1Click()
{
    // An empty basket asks nothing and sends nothing.
    if (!TableHasRows(m_sepet))
        return;
    if (AskYesNo(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), MsgButton::No) != mrYes)
        return;
    ServiceCall call(m_context.bagc, ServiceCall::Same, ServiceCall::FinalMessage, dialogOpenReporter());
    if (!call)
        return;
    try {
        call.client().SepetHepsiniSil(std::make_unique<TSonucBilgisi>(m_context.sbilgi));
        // The success message is inside the try, so it shows only when the call did not throw; the
        // basket reloads either way.
        ShowMessage(QStringLiteral("Sepet Silindi !"), MsgKind::Information);
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()), MsgKind::Error);
    }
    call.close();
    SepetGetir();
}

} // namespace ravel
