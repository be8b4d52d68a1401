/*
 * Wires the stock list onto widgets that an existing TForm1 holds: its grid, the search edit
 * araedit, SpeedButton1 and SpeedButton2, the brand combo comdepartman, and the tab pages. The
 * controller is a QObject child of the form and holds the table stok that the grid shows. A search
 * disables araedit, shows the animation and fills a separate table on a worker through a cloned
 * connection. A continuation then moves that table into stok, reattaches the grid, re-enables and
 * refocuses araedit and sets the tab caption. The button handlers check whether araedit is enabled
 * to tell whether a search runs.
 */
#include "stocklisttab.h"

#include "basketentry.h"
#include "searchkeyfilter.h"
#include "stockorderhistory.h"
#include "tform1.h"

#include "utils/async.h"
#include "controls/badgecaption.h"
#include "controls/badgetabwidget.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridwidths.h"
#include "service/retryingopen.h"
#include "service/servermethods1client.h"
#include "utils/dialoghost.h"
#include "utils/formats.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

namespace ravel {

namespace {

const QString kCaption = QStringLiteral("Stok Listesi");
const QString kConnectionFailed = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
const QString kPriceFormat = QStringLiteral("#,###,##0.00");
const char *const kWidePriceFields[] = {"LISTEFIYAT1", "KAMPFIYAT", "NETFIYAT", "KDVDAHIL"};

void paintPriceCell(const CellPaintArgs &a)
{
    const QString text = FiyatBilgisiText(*a.table, a.tableRow).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    a.painter->save();
    a.painter->setFont(a.font);
    a.painter->setPen(Qt::black);
    a.painter->drawText(a.rect.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap,
                        text.trimmed());
    a.painter->restore();
}

} // namespace

QStringList BrandEntries(const QString &answer)
{
    // Splits the answer on '|' and turns a "HEPSİ" entry, surrounding spaces ignored, into a
    // single space: "HEPSİ|A|B" gives " ", "A", "B".
    QStringList entries = answer.split(QLatin1Char('|'));
    for (QString &e : entries)
        if (e.trimmed() == QStringLiteral("HEPSİ"))
            e = QStringLiteral(" ");
    return entries;
}

QString FiyatBilgisiText(const MemTable &t, int row, const QLocale &loc)
{
    auto number = [&](const char *field) {
        return FormatFloat(kPriceFormat, t.value(row, QString::fromLatin1(field)).toDouble(), loc);
    };
    const QString eol = QStringLiteral("\r\n");
    QString text = QStringLiteral("Liste Fiyatı: ") + number("LISTEFIYAT1") + eol;
    // Only a campaign price above 0 adds its line, so a row has three or four lines.
    if (t.value(row, QStringLiteral("KAMPFIYAT")).toDouble() > 0)
        text += QStringLiteral("Kampanyalı Fiyat: ") + number("KAMPFIYAT") + eol;
    text += QStringLiteral("NetFiyat: ") + number("NETFIYAT") + eol;
    text += QStringLiteral("KDV li Fiyat: ") + number("KDVDAHIL") + eol;
    return text;
}

bool StockListIsWide(int windowWidth)
{
    return IsWideScreen(windowWidth);
}

StockListTab::StockListTab(TForm1 &form) : QObject(&form), m_form(form)
{
    DataGrid *g = grid();
    // Starts from the grid's current options and changes only the header, indicator, row height
    // and footer; no columns are set here.
    GridOptions options = g->options();
    options.headerHeight = 40;
    options.indicatorWidth = 5;
    options.rowHeight = 80;
    options.footer = true;
    g->setOptions(options);
    g->setSummaries({GridSummary{QStringLiteral("OEM1"), SummaryKind::Count}});
    g->setCellPainter(g->findColumnByCaption(QStringLiteral("Fiyat Bilgisi")), paintPriceCell);
    g->setTable(&stok);

    auto *keys = new SearchKeyFilter(form.araedit);
    connect(keys, &SearchKeyFilter::enterPressed, this, &StockListTab::Search);
    connect(form.SpeedButton2, &QPushButton::clicked, this, &StockListTab::SpeedButton2Click);
    connect(form.SpeedButton1, &QPushButton::clicked, this, &StockListTab::SpeedButton1Click);
    // Picking a brand copies its text into araedit and searches through SpeedButton2Click, which
    // does nothing while a search runs.
    connect(form.comdepartman, &QComboBox::activated, this, [this](int index) {
        m_form.araedit->setText(m_form.comdepartman->itemText(index));
        SpeedButton2Click();
    });

    // The menu is parented to the form and pops up at the point the grid's context-menu signal
    // gives.
    popstok = new QMenu(&form);
    popstok->setObjectName(QStringLiteral("popstok"));
    SepeteEkle1 = popstok->addAction(QStringLiteral("Sepete Ekle"));
    popstok->addSeparator();
    SiparisBakiyeleriniz1 = popstok->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    popstok->addSeparator();
    SiparisleriGoster1 = popstok->addAction(QStringLiteral("Siparişleri Göster"));
    connect(SepeteEkle1, &QAction::triggered, this, &StockListTab::addFocusedToBasket);
    connect(SiparisleriGoster1, &QAction::triggered, this, &StockListTab::showOrderHistory);
    connect(g, &DataGrid::contextMenuRequested, popstok, [this](const QPoint &p) { popstok->popup(p); });
    connect(g, &DataGrid::rowDoubleClicked, this, &StockListTab::addFocusedToBasket);
    g->installEventFilter(this);
}

DataGrid *StockListTab::grid() const
{
    return m_form.cxGrid1DBTableView1;
}

bool StockListTab::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes during a search are skipped; the continuation reruns the layout once the table is
    // back.
    if (watched == grid() && event->type() == QEvent::Resize && !m_searching)
        StokSutunDuzenle();
    return QObject::eventFilter(watched, event);
}

void StockListTab::Search()
{
    // A search always switches to the stock tab first.
    if (m_form.sayfalar->currentWidget() != m_form.sstoklistesi)
        m_form.sayfalar->setCurrentWidget(m_form.sstoklistesi);
    m_searching = true;
    // Disabling araedit marks the search as running for SpeedButton1Click and SpeedButton2Click.
    m_form.araedit->setEnabled(false);
    m_form.aramaanimasyon->show();
    DataGrid *g = grid();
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
    auto load = std::make_shared<Load>();
    load->con = m_form.bagc.Clone();
    load->bilgi = m_form.sbilgi;
    // The search text is read once here; later edits do not change it.
    load->kod = m_form.araedit->text();
    Async([load] {
        // StokListesiGetir
        try {
            // A failed open marks the search as failed without a server call.
            if (!RetryingOpen(*load->con, 0)) {
                load->hata = true;
                return;
            }
            TServerMethods1Client client(*load->con);
            TServerMethods1Client::Packet packet =
                client.StokAraGetir(load->kod, std::make_unique<TSonucBilgisi>(load->bilgi));
            if (packet)
                load->result.assignPacket(*packet);
            else
                load->result.open();
            ApplyFloatDisplayFormat(load->result);
        } catch (const std::exception &) {
            load->hata = true;
        }
        // After a call, or a caught exception, the clone is closed; a failed open returns before
        // this line.
        load->con->Close();
    })->Await([self = QPointer<StockListTab>(this), load] {
        if (!self)
            return;
        StockListTab &tab = *self;
        TForm1 &form = tab.m_form;
        // On failure stok keeps its old rows until emptyList below removes them.
        if (!load->hata)
            tab.stok = std::move(load->result);
        form.araedit->setEnabled(true);
        DataGrid *g = tab.grid();
        g->setTable(&tab.stok);
        g->endUpdate();
        // araedit is re-enabled before it takes focus and selects its text, ready for the next
        // query.
        form.araedit->selectAll();
        form.araedit->setFocus();
        form.aramaanimasyon->hide();
        tab.m_searching = false;
        // The layout reruns after m_searching drops, so the resize check no longer blocks it.
        tab.StokSutunDuzenle();
        if (!load->hata) {
            form.setTabCaption(form.sstoklistesi, MakeBadgeCaption(tab.stok.recordCount(), kCaption));
        } else {
            // Failure empties the list, reports the connection error and shows the plain caption;
            // success shows the row count as a badge.
            tab.emptyList();
            ShowMessage(kConnectionFailed, MsgKind::Error);
            form.setTabCaption(form.sstoklistesi, kCaption);
        }
        emit tab.searchFinished(!load->hata);
    });
}

void StockListTab::SpeedButton2Click()
{
    // A disabled araedit means a search is running, so the click is ignored.
    if (m_form.araedit->isEnabled())
        Search();
}

void StockListTab::emptyList()
{
    if (TableHasRows(stok)) {
        stok.clearRows();
        grid()->refresh();
    }
}

void StockListTab::SpeedButton1Click()
{
    // While a search runs, the clear does nothing.
    if (!m_form.araedit->isEnabled())
        return;
    emptyList();
    // The plain caption even after a search that found nothing ("0=...").
    m_form.setTabCaption(m_form.sstoklistesi, kCaption);
    m_form.sayfalar->setCurrentWidget(m_form.sstoklistesi);
    grid()->clearFilter();
    m_form.araedit->clear();
    m_form.araedit->selectAll();
    m_form.araedit->setFocus();
    // The brand combo goes back to its first entry when it has any.
    if (m_form.comdepartman->count() > 0)
        m_form.comdepartman->setCurrentIndex(0);
}

void StockListTab::fillBrands(const QStringList &entries)
{
    // The combo is refilled from scratch and its first entry selected; with no entries, nothing is
    // selected.
    m_form.comdepartman->clear();
    m_form.comdepartman->addItems(entries);
    if (m_form.comdepartman->count() > 0)
        m_form.comdepartman->setCurrentIndex(0);
}

void StockListTab::accountChanged()
{
    emptyList();
    // After an account change the caption shows a 0 badge, unlike the plain caption that
    // SpeedButton1Click sets.
    m_form.setTabCaption(m_form.sstoklistesi, MakeBadgeCaption(0, kCaption));
    m_form.sayfalar->setCurrentWidget(m_form.sstoklistesi);
    m_form.araedit->selectAll();
    m_form.araedit->setFocus();
}

void StockListTab::StokSutunDuzenle()
{
    DataGrid *g = grid();
    // The form's width, not the grid's, picks the layout: the wide layout shows the four price
    // columns and hides the painted cell, and the narrow layout does the reverse.
    const bool wide = StockListIsWide(m_form.width());
    g->beginUpdate();
    for (const char *field : kWidePriceFields)
        g->setColumnShown(g->findColumn(QString::fromLatin1(field)), wide);
    const int priceCell = g->findColumnByCaption(QStringLiteral("Fiyat Bilgisi"));
    g->setColumnShown(priceCell, !wide);
    g->setRowHeight(wide ? 80 : 100);
    // In the narrow layout, after the proportional widths, the OEM columns get 80, the price cell
    // gets 150 and the rows get a height of 100.
    g->applyProportionalWidths();
    if (!wide) {
        for (const char *field : {"OEM1", "OEM2", "OEM3"})
            g->setColumnWidth(g->findColumn(QString::fromLatin1(field)), 80);
        g->setColumnWidth(priceCell, 150);
        g->setRowHeight(100);
    }
    g->endUpdate();
}

void StockListTab::addFocusedToBasket()
{
    OpenFromList(m_form, DetailSource::StockList, grid(), stok);
}

void StockListTab::showOrderHistory()
{
    const int row = grid()->focusedRow();
    // Without a focused row or a history window from the form, nothing opens.
    if (row < 0 || m_form.orderHistory() == nullptr)
        return;
    m_form.orderHistory()->show(m_form, stok.value(row, QStringLiteral("STOK_STOKNO")).toInt());
}

} // namespace ravel
