/*
 * Builds the statement tab: a grid over the page's own table, a busy indicator, the chart panel
 * behind a toggle button, and the context menu. Each non-spontaneous showing starts a list load
 * through a cloned connection. When the rows arrive, the balance pass and the display format run.
 * When the load ends, the loading flag drops, the columns are fitted and loaded is emitted.
 * m_loading both blocks a second load and keeps resizes from refitting columns mid-load, and the
 * row actions read the focused row's TURADI and IDNO to choose a document window.
 */
#include "statementpage.h"

#include "controls/busyindicator.h"
#include "listload.h"
#include "maingrids.h"
#include "statementchart.h"

#include "controls/grid/datagrid.h"
#include "controls/namedmenu.h"
#include "forms/statementdocs/tayrinti_fatura.h"
#include "forms/statementdocs/tayrinti_tahsilat.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/dialoghost.h"
#include "utils/openreporter.h"

#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ravel {

namespace {

const QString kConnectionFailed = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

// Fills `into` with the account's statement rows through the clone.
bool LoadStatement(ServiceConnection &clone, int carino, MemTable &into)
{
    // Any failure, including a thrown exception, returns false so the load reports failure; a call
    // that yields no reader still counts as success, with the table only opened.
    try {
        ServiceCall call(clone, ServiceCall::Same, ServiceCall::NoFinalMessage, dialogOpenReporter());
        if (!call)
            return false;
        if (MemTable *reader = call.client().CariEkstreVer(carino))
            into.copyFromReader(*reader);
        else
            into.open();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// The whole-text matches are tested before the substring test, so "Tahsilat" is a collection,
// while "Satış Faturası" falls through to the invoice test.
StatementDocument StatementDocumentKind(const QString &turadi)
{
    if (turadi == QLatin1String("Tediye") || turadi == QLatin1String("Tahsilat"))
        return StatementDocument::Collection;
    if (turadi.contains(QLatin1String("Fatura")))
        return StatementDocument::Invoice;
    return StatementDocument::None;
}

void BakiyeHesapla(MemTable &table)
{
    const int borc = table.fieldIndex(QStringLiteral("BORC"));
    const int alacak = table.fieldIndex(QStringLiteral("ALACAK"));
    const int bakiye = table.fieldIndex(QStringLiteral("BAKIYE"));
    const int d = table.fieldIndex(QStringLiteral("D"));
    if (borc < 0 || alacak < 0 || bakiye < 0 || d < 0)
        return;
    const QVariant none = QStringLiteral(" ");
    const QVariant debit = QStringLiteral("B");
    const QVariant credit = QStringLiteral("A");
    double running = 0;
    // Example: BORC 100 gives BAKIYE 100 with D "B"; a next row with ALACAK 150 gives -50 with D
    // "A".
    for (int r = 0; r < table.recordCount(); ++r) {
        // toDouble of an empty cell is 0: such a row leaves the balance as it was.
        running += table.value(r, borc).toDouble() - table.value(r, alacak).toDouble();
        table.setValue(r, bakiye, running);
        table.setValue(r, d, running > 0 ? debit : (running < 0 ? credit : none));
    }
    // The pass ends with the table back on its first record.
    table.first();
}

StatementPage::StatementPage(const PageContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("sccariekstre"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    DataGrid *g = EKSTRE = new DataGrid(this);
    g->setObjectName(QStringLiteral("EKSTRE"));
    GridOptions options;
    options.headerHeight = 40;
    options.rowHeight = 40;
    options.footer = true;
    options.sorting = false;   // the rows stay in the order the balance ran
    options.headerAlign = Qt::AlignCenter;
    g->setOptions(options);
    g->setColumns(StatementColumns());
    g->setSummaries({GridSummary{QStringLiteral("BORC"), SummaryKind::Sum},
                     GridSummary{QStringLiteral("ALACAK"), SummaryKind::Sum}});
    g->setTable(&m_ekstre);
    layout->addWidget(g, 1);

    gifekstre = BusyIndicator("gifekstre", this);
    layout->addWidget(gifekstre, 0, Qt::AlignHCenter);

    // The chart reads this grid's shown rows; it is added hidden, and the checkable button's
    // toggled state drives its visibility.
    grafik = new StatementChart(g, this);
    grafik->hide();
    layout->addWidget(grafik);
    btngrafik = new QPushButton(QStringLiteral("Grafik"), this);
    btngrafik->setObjectName(QStringLiteral("btngrafik"));
    btngrafik->setCheckable(true);
    connect(btngrafik, &QPushButton::toggled, grafik, &QWidget::setVisible);
    layout->addWidget(btngrafik, 0, Qt::AlignRight);

    buildMenu();
    connect(g, &DataGrid::rowDoubleClicked, this, &StatementPage::HareketIncele);
    // The page filters the grid's own events so that a resize refits the columns.
    g->installEventFilter(this);
}

// Shares of the grid's width: no walk over the rows, whatever the screen.
void StatementPage::fitColumns()
{
    EKSTRE->applyProportionalWidths();
}

bool StatementPage::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes during a load are ignored; the load's done step fits the columns once the rows are
    // in.
    if (watched == EKSTRE && event->type() == QEvent::Resize && !m_loading)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

void StatementPage::buildMenu()
{
    popekstre = NamedMenu(this, "popekstre", {
        {"HareketIncele1", QStringLiteral("Hareket İncele")},
    });
    connect(MenuAction(popekstre, "HareketIncele1"), &QAction::triggered, this, &StatementPage::HareketIncele);
    connect(EKSTRE, &DataGrid::contextMenuRequested, popekstre, [this](const QPoint &p) { popekstre->popup(p); });
}

void StatementPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A restored window shows its pages again: that is no new showing of the tab.
    if (!event->spontaneous() && !m_loading)
        TabShown();
}

void StatementPage::TabShown()
{
    ListLoad load;
    load.grid = EKSTRE;
    load.busy = gifekstre;
    load.list = &m_ekstre;
    load.keepColumns = true;
    load.fill = LoadStatement;
    // The balance pass runs on the freshly filled table before the display format is applied.
    load.arrived = [this](bool) {
        BakiyeHesapla(m_ekstre);
        ApplyFloatDisplayFormat(m_ekstre);
    };
    load.done = [this](bool ok) {
        // The flag drops before fitColumns so a later resize can refit, and loaded is emitted
        // whether or not the load succeeded.
        m_loading = false;
        fitColumns();
        if (!ok)
            ShowMessage(kConnectionFailed, MsgKind::Error);
        emit loaded();
    };
    // Set before the load starts, so a showing in the meantime does not start a second one.
    m_loading = true;
    StartListLoad(this, m_context.bagc, m_context.sbilgi.CARINO, std::move(load));
}

void StatementPage::HareketIncele()
{
    const int row = EKSTRE->focusedRow();
    // The focused row is used directly as a table row, so a row outside the table does nothing.
    if (row < 0 || row >= m_ekstre.recordCount())
        return;
    const QString turadi = m_ekstre.value(row, QStringLiteral("TURADI")).toString();
    const int idno = m_ekstre.value(row, QStringLiteral("IDNO")).toInt();
    switch (StatementDocumentKind(turadi)) {
    case StatementDocument::Invoice:
        // An invoice opens with the account number as well as IDNO, a collection needs only IDNO,
        // and any other kind does nothing.
        FaturaAyrintiAc(window(), m_context.bagc, m_context.sbilgi.CARINO, idno);
        break;
    case StatementDocument::Collection:
        TahsilatAyrintiAc(window(), m_context.bagc, idno);
        break;
    case StatementDocument::None:
        break;
    }
}

} // namespace ravel
