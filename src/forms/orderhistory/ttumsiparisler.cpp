/*
 * Builds the order movements window for one stock item. Ac copies the record and stock number in,
 * gives the window a clone of the main connection, adjusts two columns by customer type and loads
 * the rows, showing the window only when the load did not fail. The grid is bound to bakiyesepet.
 * When the window is shown, the visible columns are best-fitted once and the fitted widths are
 * kept; every later grid resize scales those kept widths to the viewport without fitting again.
 */
#include "ttumsiparisler.h"

#include "controls/grid/columntable.h"
#include "controls/grid/datagrid.h"
#include "controls/grid/gridexport.h"
#include "controls/shortcutkeys.h"
#include "forms/orderdetail/orderlinecolumns.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/dialoghost.h"
#include "utils/errorreport.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ravel {

using namespace columntable;

namespace {

// The grid's columns in display order.
const QList<GridColumn> &OrderHistoryColumns()
{
    // Built once on first use, reusing the shared amount, stock, id and account runs. ELDEKI
    // starts hidden and DURUM shown; applyCustomerType changes them per window after setColumns.
    static const QList<GridColumn> columns = QList<GridColumn>{
            shown("VERILISTARIHI", "Sipariş Tarihi"),
            shown("BARKOD", "Barkod"),
            shown("FINISHKOD", "FinishKod"),
            shown("OEMNO", "OEMNo"),
            shown("STOKADI", "Stok Açıklama"),
            shown("MIKTAR", "Miktar", 1, N),
            shown("BIRIMFIYAT", "Birim Fiyat", 1, N),
            shown("TUTAR", "Tutar", 1, N),
            shown("INDIRIMORANI1", "İn.Oranı%", 1, N),
        }
        + OrderLineAmountColumns()
        + QList<GridColumn>{
            never("ELDEKI", "Eldeki"),
            shown("DURUM", "Durum", 1, CellKind::StockState),
            offered("TARIH", "Tarih"),
        }
        + OrderLineStockColumns()
        + QList<GridColumn>{
            never("SIRANO"),
            never("SIPARISNO", "Sipariş No"),
            never("AKTAR"),
            never("STOKNO"),
            never("ILKFIYAT", "İlk Fiyat", N),
            never("INDIRIMORANI2", "", N),
            never("INDIRIMORANI3", "", N),
            never("INDIRIMTUTAR", "İndirim Tutar", N),
            never("KURTL", "", N),
        }
        + OrderLineIdColumns()
        + QList<GridColumn>{
            never("IDNO"),
        }
        + OrderLineAccountColumns()
        + QList<GridColumn>{
            never("STOKHAR_NO"),
            never("ALINANSIPARIS", "", N),
            never("VERILENSIPARIS", "", N),
        };
    return columns;
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setMinimumSize(140, 40);
    return b;
}

} // namespace

void Ttumsiparisler::Ac(const ServiceConnection &main, const TSonucBilgisi &bilgi, int stokno, QWidget *parent)
{
    // Held in a unique_ptr, so the window is destroyed when Ac returns, whether or not it was
    // shown.
    auto window = std::make_unique<Ttumsiparisler>(parent);
    window->bilgi = bilgi;
    window->stokno = stokno;
    // The window calls the server on its own clone, not on main.
    window->bagim = main.Clone();
    window->applyCustomerType(bilgi.MusteriTipi);
    // Getir does not catch, so a server error surfaces through RunReported; a false result returns
    // before any window is shown.
    if (!RunReported([&] { window->Getir(); }))
        return;
    // The size is set before the modal show, whose show event then fits the columns.
    window->Goster();
    dialogs().showModal(window.get());
}

Ttumsiparisler::Ttumsiparisler(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("tumsiparisler"));
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    buildGrid();
    root->addWidget(cxGrid1DBTableView1, 1);
    root->addWidget(buildBottom());
}

Ttumsiparisler::~Ttumsiparisler() = default;

void Ttumsiparisler::buildGrid()
{
    DataGrid *g = cxGrid1DBTableView1 = new DataGrid(this);
    g->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    GridOptions options;
    options.headerHeight = 40;
    options.rowHeight = 40;
    options.footer = true;
    options.groupByBox = false;
    g->setOptions(options);
    g->setColumns(OrderHistoryColumns());
    g->setSummaries({GridSummary{QStringLiteral("VERILISTARIHI"), SummaryKind::Count},
                     GridSummary{QStringLiteral("MIKTAR"), SummaryKind::Sum},
                     GridSummary{QStringLiteral("KALAN"), SummaryKind::Sum}});
    g->setTable(&bakiyesepet);
    g->installEventFilter(this);
}

// "Excel Kaydet" and, at the right edge, "Kapat".
QWidget *Ttumsiparisler::buildBottom()
{
    auto *bottom = new QWidget(this);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(4, 4, 4, 4);
    ExcelKaydet = button("ExcelKaydet", QStringLiteral("Excel Kaydet"), bottom);
    Kapat = button("Kapat", QStringLiteral("Kapat"), bottom);
    row->addStretch(1);
    row->addWidget(ExcelKaydet);
    row->addWidget(Kapat);
    connect(ExcelKaydet, &QPushButton::clicked, this, [this] { ExportGridToXls(*cxGrid1DBTableView1); });
    BindExportKey(ExcelKaydet);
    connect(Kapat, &QPushButton::clicked, this, &QDialog::reject);
    return bottom;
}

void Ttumsiparisler::applyCustomerType(int musteriTipi)
{
    DataGrid *g = cxGrid1DBTableView1;
    // Types 1 and 2 make ELDEKI shown and offered; type 3 removes DURUM from both; any other value
    // keeps the table's defaults.
    if (musteriTipi == 1 || musteriTipi == 2) {
        const int eldeki = g->findColumn(QStringLiteral("ELDEKI"));
        g->setColumnShown(eldeki, true);
        g->setColumnOffered(eldeki, true);
    }
    if (musteriTipi == 3) {
        const int durum = g->findColumn(QStringLiteral("DURUM"));
        g->setColumnShown(durum, false);
        g->setColumnOffered(durum, false);
    }
}

void Ttumsiparisler::Getir()
{
    // Opened on the window's clone without a reporter; a null table leaves bakiyesepet empty, but
    // it is still opened and formatted.
    ServiceCall call(*bagim, ServiceCall::Same);
    const MemTable *lines = call.client().TumSiparislerVer(bilgi.CARINO, stokno);
    if (lines)
        bakiyesepet.copyFromReader(*lines);
    bakiyesepet.open();
    ApplyFloatDisplayFormat(bakiyesepet);
    cxGrid1DBTableView1->refresh();
}

// The shown columns' widths fitted to their content; stretchColumns scales
// them to the grid's width.
void Ttumsiparisler::measureColumns()
{
    DataGrid *g = cxGrid1DBTableView1;
    // Fits all columns to content first; the recorded widths of the visible ones, in display
    // order, are the base that every later stretch scales.
    g->bestFit();
    m_fitted.clear();
    for (int c : g->visibleColumnsInOrder())
        m_fitted.append({c, g->columnWidth(c)});
    stretchColumns();
}

void Ttumsiparisler::stretchColumns()
{
    DataGrid *g = cxGrid1DBTableView1;
    int total = 0;
    for (const auto &[column, width] : m_fitted)
        total += width;
    const int room = g->view()->viewport()->width();
    // Nothing happens before measuring (no fitted widths) or while the viewport has no width,
    // which covers resizes before the first show.
    if (total <= 0 || room <= 0)
        return;
    int used = 0;
    for (int i = 0; i < m_fitted.size(); ++i) {
        const auto &[column, width] = m_fitted.at(i);
        // Each column gets its share of the viewport rounded down, and the last one takes the
        // remainder, so the widths fill the viewport exactly; qint64 keeps width times room from
        // overflowing. Example: fitted 100 and 300 with room 800 give 200 and 600. No column is
        // set below 8 pixels.
        const int w = i + 1 == m_fitted.size() ? room - used : int(qint64(width) * room / total);
        g->setColumnWidth(column, qMax(w, 8));
        used += w;
    }
}

void Ttumsiparisler::Goster()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Falls back to 1280 by 1024 when there is no screen; the full screen geometry is used, not
    // the available area. Example: 1920 by 1080 gives 1820 by 930 at (50, 50).
    const QSize area = screen ? screen->geometry().size() : QSize(1280, 1024);
    setGeometry(50, 50, area.width() - 100, area.height() - 150);
}

// Measured once the rows are laid out in the shown grid.
void Ttumsiparisler::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    measureColumns();
}

bool Ttumsiparisler::eventFilter(QObject *watched, QEvent *event)
{
    // Rescales only the kept widths and still passes the event on to the grid.
    if (watched == cxGrid1DBTableView1 && event->type() == QEvent::Resize)
        stretchColumns();
    return QDialog::eventFilter(watched, event);
}

} // namespace ravel
