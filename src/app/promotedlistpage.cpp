#include "promotedlistpage.h"

#include "basketentry.h"
#include "listload.h"
#include "maingrids.h"
#include "pagehost.h"

#include "controls/badgecaption.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridicons.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/dialoghost.h"
#include "utils/openreporter.h"

#include <QEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace ravel {

namespace {

const QString kConnectionFailed = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

struct ListKind {
    const char *page;
    const char *grid;
    const char *caption;   // after the count: "7=Kampanyalı"
    DetailSource source;
    const QList<GridColumn> &(*columns)();
};

const ListKind &kindOf(PromotedList which)
{
    static const ListKind newItems{"syeniler", "cxGridDBTableView5", "Yeni Stoklar", DetailSource::NewItems,
                                   NewItemColumns};
    static const ListKind campaign{"skampanyali", "cxGridDBTableViewkampanyali", "Kampanyalı",
                                   DetailSource::CampaignList, CampaignItemColumns};
    return which == PromotedList::NewItems ? newItems : campaign;
}

// The worker's part of a load: the clone opened with the retrying open
// (without its final message; the page shows its own), the list as the
// server defines it, floating-point columns in the display format.
bool LoadPromoted(ServiceConnection &clone, PromotedList which, int carino, int satici, MemTable &into)
{
    try {
        ServiceCall call(clone, ServiceCall::Same, ServiceCall::NoFinalMessage, dialogOpenReporter());
        if (!call)
            return false;
        const TServerMethods1Client::Packet packet = which == PromotedList::NewItems
            ? call.client().YenilerVer2Resimli(carino)
            : call.client().KampanyaliVer2Resimli(carino, satici);
        if (packet)
            into.assignPacket(*packet);
        else
            into.open();
        ApplyFloatDisplayFormat(into);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The new items' "Kampanyalı": the "Evet" icon for 1 and nothing otherwise
// (the filter list still names 0 "Hayır").
void paintCampaignMark(const CellPaintArgs &args)
{
    if (args.table == nullptr || args.table->value(args.tableRow, QStringLiteral("K")).toDouble() != 1)
        return;
    const QPixmap icon = YesIcon();
    const QSize size = icon.size() / icon.devicePixelRatio();
    args.painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, args.rect), icon);
}

} // namespace

PromotedListPage::PromotedListPage(const PageContext &context, BasketPage &basket, PromotedList which,
                                   QProgressBar *busy, QWidget *parent)
    : QWidget(parent), m_context(context), m_basket(basket), m_which(which), m_busy(busy)
{
    const ListKind &kind = kindOf(which);
    setObjectName(QString::fromLatin1(kind.page));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    DataGrid *g = m_grid = new DataGrid(this);
    g->setObjectName(QString::fromLatin1(kind.grid));
    GridOptions options;
    options.rowHeight = 80;
    options.headerHeight = 40;
    options.footer = true;
    options.groupByBox = false;
    g->setOptions(options);
    g->setColumns(kind.columns());
    g->setSummaries({GridSummary{QStringLiteral("OEM1"), SummaryKind::Count}});
    if (which == PromotedList::NewItems)
        g->setCellPainter(g->findColumn(QStringLiteral("K")), paintCampaignMark);
    g->setTable(&m_list);
    layout->addWidget(g, 1);

    connect(g, &DataGrid::rowDoubleClicked, this, &PromotedListPage::openFocused);
    g->installEventFilter(this);
}

// Shares of the grid's width on a wide screen, each column's content on a
// narrow one.
void PromotedListPage::fitColumns()
{
    const QScreen *s = screen();
    m_grid->fitColumnsForScreen(s ? s->geometry().width() : window()->width());
}

bool PromotedListPage::eventFilter(QObject *watched, QEvent *event)
{
    // The campaign grid keeps its widths while a load has it disabled.
    if (watched == m_grid && event->type() == QEvent::Resize
        && (m_which == PromotedList::NewItems || m_grid->isEnabled()))
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void PromotedListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A restored window shows its pages again: that is no new showing of the tab.
    if (!event->spontaneous() && !m_loading)
        TabShown();
}

void PromotedListPage::TabShown()
{
    const PromotedList which = m_which;
    const int satici = m_context.sbilgi.MusteriTipi;
    ListLoad load;
    load.grid = m_grid;
    load.busy = m_busy;
    load.list = &m_list;
    load.fill = [which, satici](ServiceConnection &clone, int carino, MemTable &into) {
        return LoadPromoted(clone, which, carino, satici, into);
    };
    load.done = [this](bool ok) {
        m_loading = false;
        fitColumns();   // content widths need the rows
        if (ok)
            m_context.host.setPageCaption(
                this, MakeBadgeCaption(m_list.recordCount(), QString::fromUtf8(kindOf(m_which).caption)));
        else
            ShowMessage(kConnectionFailed, MsgKind::Error);
        emit loaded();
    };
    m_loading = true;
    StartListLoad(this, m_context.bagc, m_context.sbilgi.CARINO, std::move(load));
}

void PromotedListPage::openFocused()
{
    OpenFromList(m_basket, kindOf(m_which).source, m_grid, m_list);
}

} // namespace ravel
