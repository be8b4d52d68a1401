// Binding the stock grid to 200,000 rows and painting its first screen,
// against doing the same with 2,000 rows: attaching and painting must not
// walk the rows, so the cost may grow at most 3x for 100x the rows.

#include "benchsupport.h"
#include "demotable.h"

#include "controls/datagrid.h"

#include <QApplication>
#include <cstdio>

using namespace ravel;

namespace {

double bindAndPaint(const MemTable &table)
{
    DataGrid grid;
    GridOptions opts;
    opts.rowHeight = 56;
    opts.indicatorWidth = 5;
    opts.footer = true;
    grid.setOptions(opts);
    grid.setColumns(demo::StockColumns());
    if (!qEnvironmentVariableIsSet("NOSUM")) grid.setSummaries(demo::StockSummaries());
    if (qEnvironmentVariableIsSet("NOIND")) { opts.indicatorWidth = 0; grid.setOptions(opts); }
    grid.resize(1500, 900);
    grid.applyProportionalWidths();
    grid.grab();   // the empty grid's own first paint is not measured
    return bench::medianMs(9, [&] {
        grid.setTable(nullptr);
        grid.beginUpdate();
        grid.setTable(&table);
        grid.endUpdate();
        const QPixmap shot = grid.grab();
        if (shot.isNull())
            std::abort();
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MemTable small, large;
    demo::FillStockTable(small, 2000);
    demo::FillStockTable(large, 200000);
    const double smallMs = bindAndPaint(small);
    const double largeMs = bindAndPaint(large);
    bench::report("bind + first paint, 200,000 rows", largeMs, "2,000 rows", smallMs, 3.0);
    return 0;
}
