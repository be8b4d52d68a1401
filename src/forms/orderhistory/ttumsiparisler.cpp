#include "ttumsiparisler.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/gridexport.h"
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

namespace {

enum Offer { Hidden, Offered, Shown };

GridColumn col(const char *field, const char *caption, Offer offer, int weight = 1,
               CellKind kind = CellKind::Text)
{
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(caption);
    c.shown = offer == Shown;
    c.offered = offer != Hidden;
    c.weight = weight;
    c.kind = kind;
    return c;
}

constexpr auto N = CellKind::Number;

// The grid's columns in display order; the weights stretch the shown ones
// over the grid's width.
const QList<GridColumn> &OrderHistoryColumns()
{
    static const QList<GridColumn> columns{
        col("VERILISTARIHI", "Sipariş Tarihi", Shown),
        col("BARKOD", "Barkod", Shown, 2),
        col("FINISHKOD", "FinishKod", Shown, 2),
        col("OEMNO", "OEMNo", Shown, 2),
        col("STOKADI", "Stok Açıklama", Shown, 3),
        col("MIKTAR", "Miktar", Shown, 1, N),
        col("BIRIMFIYAT", "Birim Fiyat", Shown, 1, N),
        col("TUTAR", "Tutar", Shown, 1, N),
        col("INDIRIMORANI1", "İn.Oranı%", Shown, 1, N),
        col("NETBIRIMFIYAT", "Net Fiyat", Shown, 1, N),
        col("KDV", "", Shown, 1, N),
        col("VERGITUTARI", "Vergi Tutarı", Shown, 1, N),
        col("NETTUTAR", "Net Tutar", Shown, 1, N),
        col("VEREN", "Veren", Shown),
        col("TESLIMEDILEN", "Teslim Edilen", Shown, 1, N),
        col("KALAN", "Kalan Bakiye", Shown, 1, N),
        col("ELDEKI", "Eldeki", Hidden),
        col("DURUM", "Durum", Shown, 1, CellKind::StockState),
        col("TARIH", "Tarih", Offered),
        col("KUR", "Kur", Offered),
        col("SAAT", "Saat", Offered),
        col("ACIKLAMA", "Açıklama", Offered),
        col("OEM1", "", Offered),
        col("OEM2", "", Offered),
        col("OEM3", "", Offered),
        col("OEM4", "", Offered),
        col("DIGERADI", "", Offered),
        col("DPKOD", "", Offered),
        col("MARKA", "Marka", Offered),
        col("MODEL", "Model", Offered),
        col("ANAGRUP", "Ana Grup", Offered),
        col("OZELKOD", "Özel Kod", Offered),
        col("PKOD", "", Offered),
        col("SIRANO", "", Hidden),
        col("SIPARISNO", "Sipariş No", Hidden),
        col("AKTAR", "", Hidden),
        col("STOKNO", "", Hidden),
        col("ILKFIYAT", "İlk Fiyat", Hidden, 1, N),
        col("INDIRIMORANI2", "", Hidden, 1, N),
        col("INDIRIMORANI3", "", Hidden, 1, N),
        col("INDIRIMTUTAR", "İndirim Tutar", Hidden, 1, N),
        col("KURTL", "", Hidden, 1, N),
        col("VERENIDNO", "", Hidden),
        col("TESLIMID", "", Hidden),
        col("KARGOID", "", Hidden),
        col("IDNO", "", Hidden),
        col("VERENSIRANO", "", Hidden),
        col("IDNO", "", Hidden),
        col("CARIKOD", "Cari Kod", Hidden),
        col("CARIADI", "Cari Adı", Hidden),
        col("STOK_STOKNO", "", Hidden),
        col("URETICIKODU", "", Hidden),
        col("TESLIM", "", Hidden),
        col("KARGO", "", Hidden),
        col("STOKHAR_NO", "", Hidden),
        col("ALINANSIPARIS", "", Hidden, 1, N),
        col("VERILENSIPARIS", "", Hidden, 1, N),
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
    auto window = std::make_unique<Ttumsiparisler>(parent);
    window->bilgi = bilgi;
    window->stokno = stokno;
    window->bagim = main.Clone();
    window->applyCustomerType(bilgi.MusteriTipi);
    if (!RunReported([&] { window->Getir(); }))
        return;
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
    connect(Kapat, &QPushButton::clicked, this, &QDialog::reject);
    return bottom;
}

void Ttumsiparisler::applyCustomerType(int musteriTipi)
{
    DataGrid *g = cxGrid1DBTableView1;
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
    g->applyProportionalWidths();
}

void Ttumsiparisler::Getir()
{
    ServiceCall call(*bagim, ServiceCall::Same);
    const MemTable *lines = call.client().TumSiparislerVer(bilgi.CARINO, stokno);
    if (lines)
        bakiyesepet.copyFromReader(*lines);
    bakiyesepet.open();
    ApplyFloatDisplayFormat(bakiyesepet);
    cxGrid1DBTableView1->refresh();
}

void Ttumsiparisler::Goster()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize(1280, 1024);
    setGeometry(50, 50, area.width() - 100, area.height() - 150);
}

bool Ttumsiparisler::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxGrid1DBTableView1 && event->type() == QEvent::Resize)
        cxGrid1DBTableView1->applyProportionalWidths();
    return QDialog::eventFilter(watched, event);
}

} // namespace ravel
