/*
 * Shows a modal report window with two tabs, received orders and most sold stocks, each a DataGrid
 * over a MemTable whose fields are fixed here. Ac fills a new window with the caller's record and
 * a cloned connection and runs it modally. The Göster button fetches for the current tab only.
 * load reopens the connection, passes the record and the two picked days to a server method,
 * copies the result by field name into the tab's table and redraws the grid.
 */
#include "traporform.h"

#include "ttarihsec.h"

#include "controls/grid/columntable.h"
#include "controls/grid/datagrid.h"
#include "service/retryingopen.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/dialoghost.h"
#include "utils/errorreport.h"
#include "utils/gui/maximize.h"
#include "utils/openreporter.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ravel {

using namespace columntable;

namespace {

// One-letter aliases for the field types in the tables below.
constexpr auto T = FieldType::String;
constexpr auto F = FieldType::Float;
constexpr auto I = FieldType::Integer;
constexpr auto D = FieldType::Date;

// The fixed fields of siparis, in grid order; false: hidden.
struct FixedField {
    const char *name;
    FieldType type;
    bool shown;
};

// SATICIADI is hidden, yet it is the orders grid's group column; the stocks list has no hidden
// fields.
const QList<FixedField> kSiparisFields{
    {"SATICIADI", T, false}, {"TARIH", D, true}, {"IDNO", F, false}, {"VERGI", F, true},
    {"NETTUTAR", F, true}, {"TUTAR", F, true}, {"CARINO", I, false}, {"KUR", T, false},
    {"KURTL", F, false}, {"VERENIDNO", I, false}, {"KARGO", T, true}, {"TESLIM", T, true},
    {"VEREN", T, true}, {"CARIKOD", T, true}, {"CARIADI", T, true}, {"DURUM", T, true},
    {"KARGOADI", T, true},
};

const QList<FixedField> kStokFields{
    {"BARKOD", T, true}, {"KOD", T, true}, {"ADI", T, true}, {"DEPARTMAN", T, true},
    {"MIKTAR", F, true}, {"NETTUTAR", F, true}, {"TLVERGI", F, true}, {"TUTAR", F, true},
};

// The table's fields and the grid's columns (each header shows the field
// name); hidden columns stay offered in the customization.
QList<GridColumn> Define(MemTable &table, const QList<FixedField> &fields)
{
    QList<GridColumn> columns;
    for (const FixedField &f : fields) {
        table.addField(QString::fromLatin1(f.name), f.type);
        // Float fields get cell kind N; integer, date and string fields all show as
        // CellKind::Text.
        const CellKind kind = f.type == F ? N : CellKind::Text;
        columns.append(f.shown ? shown(f.name, "", 1, kind) : offered(f.name, "", kind));
    }
    return columns;
}

QDateEdit *picker(const char *name, QWidget *parent)
{
    // Both pickers start at today, so Göster without changes sends today as both days.
    auto *p = new QDateEdit(QDate::currentDate(), parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setCalendarPopup(true);
    return p;
}

DataGrid *reportGrid(const char *name, QWidget *parent)
{
    auto *g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    GridOptions options;
    options.footer = true;
    options.groupByBox = true;
    options.customization = true;
    options.indicatorWidth = 12;
    g->setOptions(options);
    return g;
}

QWidget *tab(const char *name, DataGrid *&grid, const char *gridName, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // grid is an out-parameter: the caller's member is set here to the grid placed on the page.
    grid = reportGrid(gridName, page);
    layout->addWidget(grid);
    return page;
}

} // namespace

void CopyFieldsByName(MemTable &target, const MemTable &reader)
{
    QList<int> from;
    // Every target field is resolved before anything changes, so a missing field throws and leaves
    // the target's rows untouched; extra reader fields are ignored. Target (KOD, MIKTAR) over
    // reader (MIKTAR, KOD, ADI) gives from = [1, 0].
    for (const FieldDef &f : target.fields()) {
        const int i = reader.fieldIndex(f.name);
        if (i < 0)
            throw TableError(QStringLiteral("%1 alanı bulunamadı").arg(f.name).toStdString());
        from.append(i);
    }
    target.clearRows();
    target.reserveRows(reader.recordCount());
    for (int r = 0; r < reader.recordCount(); ++r) {
        MemTable::Row row;
        row.reserve(from.size());
        for (int i : std::as_const(from))
            row.append(reader.value(r, i));
        target.appendRow(std::move(row));
    }
    // The copy is in target field order; the table is then opened and placed on its first row.
    target.open();
    target.first();
}

void Traporform::Ac(const ServiceConnection &main, const TSonucBilgisi &bilgi, QWidget *parent)
{
    // Owned here, so the window is destroyed as soon as the modal run returns.
    auto window = std::make_unique<Traporform>(parent);
    window->bilgi = bilgi;
    window->bagim = main.Clone();
    Maximize(window.get());
    dialogs().showModal(window.get());
}

Traporform::Traporform(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("raporform"));
    setWindowTitle(QStringLiteral("Raporlar"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(buildTopBar());
    // Must run before the next line, because buildGrids creates cxPageControl1.
    buildGrids();
    root->addWidget(cxPageControl1, 1);
}

Traporform::~Traporform() = default;

QWidget *Traporform::buildTopBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    Label1 = new QLabel(QStringLiteral("Tarihler"), bar);
    Label1->setObjectName(QStringLiteral("Label1"));
    DateTimePicker1 = picker("DateTimePicker1", bar);
    DateTimePicker2 = picker("DateTimePicker2", bar);
    Button1 = new QPushButton(QStringLiteral("Göster"), bar);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, DateTimePicker1, DateTimePicker2, Button1})
        row->addWidget(w);
    row->addStretch(1);
    // Goster runs inside RunReported, so an exception from load, including the rethrow after
    // endUpdate, goes there rather than out of the slot.
    connect(Button1, &QPushButton::clicked, this, [this] { RunReported([this] { Goster(); }); });
    return bar;
}

void Traporform::buildGrids()
{
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet1 = tab("cxTabSheet1", cxGrid1DBTableView1, "cxGrid1DBTableView1", cxPageControl1);
    cxTabSheet2 = tab("cxTabSheet2", cxGrid2DBTableView1, "cxGrid2DBTableView1", cxPageControl1);
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("Alınan Siparişler"));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("Satılan Stoklar"));

    DataGrid *g = cxGrid1DBTableView1;
    g->setColumns(Define(siparis, kSiparisFields));
    g->setSummaries({GridSummary{QStringLiteral("TUTAR"), SummaryKind::Sum},
                     GridSummary{QStringLiteral("TARIH"), SummaryKind::Count}});
    g->setGroupColumns({g->findColumn(QStringLiteral("SATICIADI"))});
    g->setTable(&siparis);

    g = cxGrid2DBTableView1;
    g->setColumns(Define(stok, kStokFields));
    g->setSummaries({GridSummary{QStringLiteral("MIKTAR"), SummaryKind::Sum},
                     GridSummary{QStringLiteral("NETTUTAR"), SummaryKind::Sum},
                     GridSummary{QStringLiteral("TLVERGI"), SummaryKind::Sum},
                     GridSummary{QStringLiteral("TUTAR"), SummaryKind::Sum}});
    g->setTable(&stok);
}

void Traporform::Goster()
{
    // Only the visible tab is fetched; the other tab keeps its last rows.
    if (cxPageControl1->currentWidget() == cxTabSheet1)
        SiparisleriGetir();
    else if (cxPageControl1->currentWidget() == cxTabSheet2)
        StoklariGetir();
}

template <typename Call>
void Traporform::load(MemTable &table, DataGrid *grid, Call call)
{
    // Each fetch closes the connection first and lets ServiceCall open it again; the dates are
    // read only once it is open.
    bagim->Close();
    ServiceCall open(*bagim, ServiceCall::Same, ServiceCall::NoFinalMessage, dialogOpenReporter());
    if (!open)
        return;   // the rows stay
    const double tarih1 = DayNumber(DateTimePicker1->date());
    const double tarih2 = DayNumber(DateTimePicker2->date());
    // Each call gets a fresh copy of the record, which is moved into the server method.
    const MemTable *result = call(open.client(), std::make_unique<TSonucBilgisi>(bilgi), tarih1, tarih2);
    grid->beginUpdate();
    // The try keeps beginUpdate and endUpdate paired when copying throws. A null result leaves the
    // rows as they were, yet the float display format is still applied.
    try {
        if (result)
            CopyFieldsByName(table, *result);
        ApplyFloatDisplayFormat(table);
    } catch (...) {
        grid->endUpdate();
        throw;
    }
    grid->endUpdate();
    grid->refresh();
    // Grouped rows, the orders by seller, start collapsed after each fetch.
    grid->collapseAll();
}

void Traporform::SiparisleriGetir()
{
    load(siparis, cxGrid1DBTableView1,
         [](TServerMethods1Client &c, TServerMethods1Client::User b, double t1, double t2) {
             return c.RaporAlinanSiparisler(std::move(b), t1, t2);
         });
}

void Traporform::StoklariGetir()
{
    load(stok, cxGrid2DBTableView1,
         [](TServerMethods1Client &c, TServerMethods1Client::User b, double t1, double t2) {
             return c.RaporEnCokSatilanStoklar(std::move(b), t1, t2);
         });
    // Focus goes to the first stock only when there is one. After a failed open the old rows are
    // still there and get focus too.
    if (stok.recordCount() > 0)
        cxGrid2DBTableView1->setFocusedRow(0);
}

} // namespace ravel
