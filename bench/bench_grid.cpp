// Binding the stock grid to 200,000 rows and painting its first screen,
// against doing the same with 2,000 rows: attaching and painting must not
// walk the rows, so the cost may grow at most 3x for 100x the rows.

#include "benchsupport.h"
#include "demotable.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/memtablemodel.h"

#include <QApplication>
#include <cstdio>

using namespace ravel;

namespace {

// withSums: also the footer's sums, which the grid computes right after
// the first paint (one pass over the rows).
double bindAndPaint(const MemTable &table, bool withSums)
{
    DataGrid grid;
    GridOptions opts;
    opts.rowHeight = 56;
    opts.indicatorWidth = 5;
    opts.footer = true;
    grid.setOptions(opts);
    grid.setColumns(demo::StockColumns());
    grid.setSummaries(demo::StockSummaries());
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
        if (withSums)
            grid.model()->computeFooter();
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
    const double smallMs = bindAndPaint(small, false);
    const double largeMs = bindAndPaint(large, false);
    bench::report("bind + first paint, 200,000 rows", largeMs, "2,000 rows", smallMs, 3.0);
    std::printf("\nfor comparison, with the footer's two sums (computed after the first paint):\n");
    const double smallSums = bindAndPaint(small, true);
    const double largeSums = bindAndPaint(large, true);
    std::printf("2,000 rows %.2f ms, 200,000 rows %.2f ms (ratio %.2f)\n", smallSums, largeSums, largeSums / smallSums);
    return 0;
}
