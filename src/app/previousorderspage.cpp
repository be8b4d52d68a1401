/*
 * Builds the previous orders page: a busy indicator above a grid bound to the page's own record
 * table, plus a pop-up menu. Showing the tab starts a background load through StartListLoad, whose
 * worker part fills the table from OncekiSiparisler on a connection clone; the done callback fits
 * the columns, clears the loading flag, reports a failure and emits loaded. Double clicks and the
 * menu open windows for the focused order, for the balances or for all order lines of the account.
 */
#include "previousorderspage.h"

#include "controls/busyindicator.h"
#include "listload.h"
#include "previousordercolumns.h"

#include "controls/grid/datagrid.h"
#include "controls/namedmenu.h"
#include "forms/balances/tbakiyesiparisler.h"
#include "forms/orderdetail/tayrinti_siparis.h"
#include "forms/orderhistory/ttumsiparisler.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"
#include "utils/dialoghost.h"
#include "utils/openreporter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ravel {

namespace {

// Width of the two note columns, which wrap their text instead of being best-fitted.
constexpr int kNoteColumnWidth = 200;

// The worker's part of a load: the clone opened with the retrying open
// (without its final message; the page shows its own), the reader copied
// into `into`, which arrives holding the columns of the earlier fills.
bool LoadPreviousOrders(ServiceConnection &clone, int carino, MemTable &into)
{
    try {
        ServiceCall call(clone, ServiceCall::Same, ServiceCall::NoFinalMessage, dialogOpenReporter());
        if (!call)
            return false;
        // A null reader means no rows: the table is emptied but keeps its columns, so the grid
        // still has them.
        if (const MemTable *reader = call.client().OncekiSiparisler(carino))
            into.copyFromReader(*reader);
        else
            into.clearRows();
        into.open();
        ApplyFloatDisplayFormat(into);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

PreviousOrdersPage::PreviousOrdersPage(const PageContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("sonceki"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *strip = new QHBoxLayout;
    gifoncekiler = BusyIndicator("gifoncekiler", this);
    strip->addWidget(gifoncekiler);
    strip->addStretch(1);
    layout->addLayout(strip);

    DataGrid *g = m_grid = new DataGrid(this);
    g->setObjectName(QStringLiteral("ONCEKILER"));
    GridOptions options;
    options.footer = true;
    options.headerAlign = Qt::AlignCenter;
    g->setOptions(options);
    g->setColumns(PreviousOrderColumns());
    // The grid reads m_onceki directly; every load refills this same table, so the pointer stays
    // valid for the page's life.
    g->setTable(&m_onceki);
    layout->addWidget(g, 1);

    buildMenu();
    connect(g, &DataGrid::rowDoubleClicked, this, &PreviousOrdersPage::showOrderDetail);
}

void PreviousOrdersPage::buildMenu()
{
    poponceki = NamedMenu(this, "poponceki", {
        {"SiparisiIncele1", QStringLiteral("Siparişi İncele")},
        {"SiparisBakiyeleriniz2", QStringLiteral("Sipariş Bakiyeleriniz")},
        {"TumSiparisler1", QStringLiteral("Tüm Siparişler")},
    });
    connect(MenuAction(poponceki, "SiparisiIncele1"), &QAction::triggered, this,
            &PreviousOrdersPage::SiparisiIncele);
    connect(MenuAction(poponceki, "SiparisBakiyeleriniz2"), &QAction::triggered, this, [this] {
        ShowBalancesModal(m_context.bagc, m_context.sbilgi, window());
    });
    // Every order line of the account: stock number 0.
    connect(MenuAction(poponceki, "TumSiparisler1"), &QAction::triggered, this, [this] {
        Ttumsiparisler::Ac(m_context.bagc, m_context.sbilgi, 0, window());
    });
    connect(m_grid, &DataGrid::contextMenuRequested, poponceki, [this](const QPoint &p) { poponceki->popup(p); });
}

void PreviousOrdersPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tab becoming current; a restored window is not a new showing.
    if (!event->spontaneous())
        OncekileriGetir();
}

void PreviousOrdersPage::OncekileriGetir()
{
    // A second request while one runs is dropped, not queued, so showing the tab again mid-load
    // does nothing.
    if (m_loading)
        return;
    m_loading = true;
    ListLoad load;
    load.grid = m_grid;
    load.busy = gifoncekiler;
    load.list = &m_onceki;
    // The refill reuses the columns of earlier fills, which LoadPreviousOrders expects in its
    // table.
    load.keepColumns = true;
    load.fill = LoadPreviousOrders;
    load.done = [this](bool ok) {
        // Fitted here because best fit measures the new rows.
        fitColumns();
        m_loading = false;
        if (!ok)
            ShowMessage(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"), MsgKind::Error);
        emit loaded(ok);
    };
    StartListLoad(this, m_context.bagc, m_context.sbilgi.CARINO, std::move(load));
}

// Best fit, then the two note columns at a fixed width (their text wraps).
void PreviousOrdersPage::fitColumns()
{
    m_grid->bestFit();
    for (const char *field : {"VERENINNOTU", "ALANNOTU"}) {
        // findColumn gives a negative index for a missing field, which is then skipped.
        const int c = m_grid->findColumn(QString::fromLatin1(field));
        if (c >= 0)
            m_grid->setColumnWidth(c, kNoteColumnWidth);
    }
}

void PreviousOrdersPage::SiparisiIncele()
{
    // focusedRow may be negative when no row is focused; showOrderDetail then does nothing.
    showOrderDetail(m_grid->focusedRow());
}

void PreviousOrdersPage::showOrderDetail(int tableRow)
{
    // Rejects negative indexes and any index past the current row count, so a missing or stale row
    // opens nothing.
    if (tableRow < 0 || tableRow >= m_onceki.recordCount())
        return;
    // IDNO is the order number the detail window looks up together with the account's CARINO.
    const int idno = m_onceki.value(tableRow, QStringLiteral("IDNO")).toInt();
    Tayrinti_siparis::Ac(m_context.bagc, m_context.sbilgi.CARINO, idno, window());
}

} // namespace ravel
