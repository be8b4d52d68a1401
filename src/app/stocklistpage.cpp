/*
 * Builds the stock list page as its own widget: a grid over m_stok with a painted price cell, a
 * notice label under it, and a context menu. Search detaches the grid and fills a separate table
 * on a worker through a cloned connection. A continuation on the page then moves that table into
 * m_stok, reattaches the grid, sets the caption badge and emits searchFinished. m_searching spans
 * that gap: it is raised with searchingChanged(true), keeps resizes from relaying out the grid,
 * and drops just before the layout is redone. Clear and accountChanged empty the list without a
 * server call.
 */
#include "stocklistpage.h"

#include "basketentry.h"
#include "maingrids.h"
#include "pagehost.h"
#include "stockorderhistory.h"
#include "userkind.h"

#include "forms/balances/tbakiyesiparisler.h"

#include "controls/badgecaption.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridwidths.h"
#include "controls/namedmenu.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/async.h"
#include "utils/dialoghost.h"
#include "utils/formats.h"
#include "utils/openreporter.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace ravel {

namespace {

const QString kCaption = QStringLiteral("Stok Listesi");
const QString kConnectionFailed = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
const QString kPriceFormat = QStringLiteral("#,###,##0.00");
const char *const kWidePriceFields[] = {"LISTEFIYAT1", "KAMPFIYAT", "NETFIYAT", "KDVDAHIL"};

void paintPriceCell(const CellPaintArgs &a)
{
    // The text is built with "\r\n" line ends; these become "\n" and the trailing break is
    // trimmed, so word wrap and vertical centring see only the price lines.
    const QString text = FiyatBilgisiText(*a.table, a.tableRow).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // save and restore leave the font and pen as they were for the cells painted after this one.
    a.painter->save();
    a.painter->setFont(a.font);
    a.painter->setPen(Qt::black);
    a.painter->drawText(a.rect.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap,
                        text.trimmed());
    a.painter->restore();
}

} // namespace

QString FiyatBilgisiText(const MemTable &t, int row, const QLocale &loc)
{
    auto number = [&](const char *field) {
        return FormatFloat(kPriceFormat, t.value(row, QString::fromLatin1(field)).toDouble(), loc);
    };
    const QString eol = QStringLiteral("\r\n");
    // Example: with KAMPFIYAT 0 the text has three lines (list, NetFiyat and KDV li); any campaign
    // price above 0 adds a line after the list price.
    QString text = QStringLiteral("Liste Fiyatı: ") + number("LISTEFIYAT1") + eol;
    if (t.value(row, QStringLiteral("KAMPFIYAT")).toDouble() > 0)
        text += QStringLiteral("Kampanyalı Fiyat: ") + number("KAMPFIYAT") + eol;
    text += QStringLiteral("NetFiyat: ") + number("NETFIYAT") + eol;
    text += QStringLiteral("KDV li Fiyat: ") + number("KDVDAHIL") + eol;
    return text;
}

QString SearchLimitNotice(int rows, const QLocale &loc)
{
    // loc.toString groups the count by the locale, so 1000 reads "1,000" under an English locale.
    return QStringLiteral("Arama sonucu %1 satırla sınırlandı; lütfen aramanızı daraltın.").arg(loc.toString(rows));
}

bool StockListIsWide(int windowWidth)
{
    return IsWideScreen(windowWidth);
}

StockListPage::StockListPage(const PageContext &context, BasketPage &basket, QWidget *parent)
    : QWidget(parent), m_context(context), m_basket(basket)
{
    setObjectName(QStringLiteral("sstoklistesi"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    DataGrid *g = cxGrid1DBTableView1 = new DataGrid(this);
    g->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    GridOptions options;
    options.headerHeight = 40;
    options.indicatorWidth = 5;
    options.rowHeight = 80;
    options.footer = true;
    g->setOptions(options);
    g->setColumns(StockListColumns());
    g->setSummaries({GridSummary{QStringLiteral("OEM1"), SummaryKind::Count}});
    // The painter is tied to the column found by its caption, not by a field name.
    g->setCellPainter(g->findColumnByCaption(QStringLiteral("Fiyat Bilgisi")), paintPriceCell);
    g->setTable(&m_stok);
    layout->addWidget(g);

    aramauyari = new QLabel(this);
    aramauyari->setObjectName(QStringLiteral("aramauyari"));
    aramauyari->setStyleSheet(QStringLiteral("QLabel { color: #8a1c00; background: #fff4d6; padding: 3px 6px; }"));
    aramauyari->hide();
    layout->addWidget(aramauyari);

    buildMenu();
    connect(g, &DataGrid::rowDoubleClicked, this, &StockListPage::addFocusedToBasket);
    // Resizes of the grid reach eventFilter, which reruns the layout.
    g->installEventFilter(this);
}

void StockListPage::buildMenu()
{
    popstok = NamedMenu(this, "popstok", {
        {"SepeteEkle1", QStringLiteral("Sepete Ekle")},
        {"SiparisBakiyeleriniz1", QStringLiteral("Sipariş Bakiyeleriniz")},
        {"SiparisleriGoster1", QStringLiteral("Siparişleri Göster")},
    });
    connect(MenuAction(popstok, "SepeteEkle1"), &QAction::triggered, this, &StockListPage::addFocusedToBasket);
    connect(MenuAction(popstok, "SiparisleriGoster1"), &QAction::triggered, this, &StockListPage::showOrderHistory);
    // The balances entry opens a modal window with the page's connection and result info; the
    // other two entries act on the focused row.
    connect(MenuAction(popstok, "SiparisBakiyeleriniz1"), &QAction::triggered, this,
            [this] { ShowBalancesModal(m_context.bagc, m_context.sbilgi, window()); });
    connect(cxGrid1DBTableView1, &DataGrid::contextMenuRequested, popstok,
            [this](const QPoint &p) { popstok->popup(p); });
}

bool StockListPage::eventFilter(QObject *watched, QEvent *event)
{
    // While a search runs, the grid is detached and inside beginUpdate, so the layout waits for
    // the continuation, which runs StokSutunDuzenle itself.
    if (watched == cxGrid1DBTableView1 && event->type() == QEvent::Resize && !m_searching)
        StokSutunDuzenle();
    return QWidget::eventFilter(watched, event);
}

void StockListPage::ApplyUserKind(int kind)
{
    ApplyUserKindColumns(kind, MainList::StockList, cxGrid1DBTableView1);
}

void StockListPage::Search(const QString &kod)
{
    m_context.host.showPage(this);
    m_searching = true;
    emit searchingChanged(true);
    DataGrid *g = cxGrid1DBTableView1;
    // This beginUpdate is matched by the endUpdate in the continuation; the grid shows no table
    // until then.
    g->beginUpdate();
    g->setTable(nullptr);
    g->clearFilter();

    // The worker fills its own table; the continuation moves it into stok,
    // so nothing reads stok while it is being replaced.
    struct Load {
        std::unique_ptr<ServiceConnection> con;
        TSonucBilgisi bilgi;
        QString kod;
        MemTable result;
        bool hata = false;
    };
    // The shared Load is held by both the worker and the continuation, so it lives until the later
    // of the two finishes.
    auto load = std::make_shared<Load>();
    load->con = m_context.bagc.Clone();
    load->bilgi = m_context.sbilgi;
    load->kod = kod;
    Async([load] {
        // StokListesiGetir
        try {
            ServiceCall call(*load->con, ServiceCall::Same, ServiceCall::NoFinalMessage, dialogOpenReporter());
            if (!call) {
                load->hata = true;
                return;
            }
            TServerMethods1Client::Packet packet =
                call.client().StokAraGetir(load->kod, std::make_unique<TSonucBilgisi>(load->bilgi));
            if (packet)
                load->result.assignPacket(*packet);
            else
                load->result.open();
            // The display format is set on the worker's own table before that table is moved.
            ApplyFloatDisplayFormat(load->result);
        } catch (const std::exception &) {
            load->hata = true;
        }
    })->Await([self = QPointer<StockListPage>(this), load] {
        // If the page was destroyed during the search, the result is dropped.
        if (!self)
            return;
        StockListPage &page = *self;
        // On failure m_stok keeps its old rows until emptyList below removes them.
        if (!load->hata)
            page.m_stok = std::move(load->result);
        DataGrid *g = page.cxGrid1DBTableView1;
        g->setTable(&page.m_stok);
        g->endUpdate();
        page.m_searching = false;
        emit page.searchingChanged(false);
        // The layout runs after m_searching drops and the table is back, so it lays out the new
        // rows.
        page.StokSutunDuzenle();
        if (load->hata)
            page.emptyList();
        page.showSearchNotice();
        if (!load->hata) {
            // The badge caption carries the row count, 0 included; a failure gets the plain
            // caption.
            page.m_context.host.setPageCaption(&page, MakeBadgeCaption(page.m_stok.recordCount(), kCaption));
        } else {
            ShowMessage(kConnectionFailed, MsgKind::Error);
            page.m_context.host.setPageCaption(&page, kCaption);
        }
        emit page.searchFinished(!load->hata);
    });
}

void StockListPage::emptyList()
{
    // An already empty table is left as it is and the grid is not refreshed.
    if (TableHasRows(m_stok)) {
        m_stok.clearRows();
        cxGrid1DBTableView1->refresh();
    }
}

void StockListPage::showSearchNotice()
{
    // The notice shows only when the result was flagged as cut and rows arrived; otherwise it is
    // hidden.
    const bool cut = m_stok.truncated() && TableHasRows(m_stok);
    if (cut)
        aramauyari->setText(SearchLimitNotice(m_stok.recordCount()));
    aramauyari->setVisible(cut);
}

void StockListPage::Clear()
{
    emptyList();
    showSearchNotice();
    // The plain caption even after a search that found nothing ("0=...").
    m_context.host.setPageCaption(this, kCaption);
    m_context.host.showPage(this);
    cxGrid1DBTableView1->clearFilter();
}

void StockListPage::accountChanged()
{
    emptyList();
    showSearchNotice();
    // Unlike Clear, the caption keeps a badge with 0, and focus goes to the search box for the new
    // account.
    m_context.host.setPageCaption(this, MakeBadgeCaption(0, kCaption));
    m_context.host.showPage(this);
    m_context.host.focusSearchBox();
}

void StockListPage::StokSutunDuzenle()
{
    DataGrid *g = cxGrid1DBTableView1;
    // The window's width, not the grid's, decides the layout.
    const bool wide = StockListIsWide(window()->width());
    g->beginUpdate();
    for (const char *field : kWidePriceFields)
        g->setColumnShown(g->findColumn(QString::fromLatin1(field)), wide);
    const int priceCell = g->findColumnByCaption(QStringLiteral("Fiyat Bilgisi"));
    g->setColumnShown(priceCell, !wide);
    g->setRowHeight(wide ? 80 : 100);
    // Proportional widths run first; in the narrow layout the three OEM columns and the price cell
    // then get fixed widths, and the row height is set to 100 again.
    g->applyProportionalWidths();
    if (!wide) {
        for (const char *field : {"OEM1", "OEM2", "OEM3"})
            g->setColumnWidth(g->findColumn(QString::fromLatin1(field)), 80);
        g->setColumnWidth(priceCell, 150);
        g->setRowHeight(100);
    }
    g->endUpdate();
}

void StockListPage::addFocusedToBasket()
{
    OpenFromList(m_basket, DetailSource::StockList, cxGrid1DBTableView1, m_stok);
}

void StockListPage::showOrderHistory()
{
    const int row = cxGrid1DBTableView1->focusedRow();
    if (row < 0 || m_orderHistory == nullptr)
        return;
    // The focused grid row indexes m_stok directly, and its STOK_STOKNO goes to the history window
    // as an int.
    m_orderHistory->show(window(), m_stok.value(row, QStringLiteral("STOK_STOKNO")).toInt());
}

} // namespace ravel
