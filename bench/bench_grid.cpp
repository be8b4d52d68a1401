// Binding the stock grid to 200,000 rows and painting its first screen,
// against doing the same with 2,000 rows: attaching and painting must not
// walk the rows, so the cost may grow at most 3x for 100x the rows.
// Then sorting by a column, 200,000 rows against 20,000: n log n allows
// about 12x for 10x the rows, 15x at most.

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

// Sorting the model's rows by one column, from the table's order.
double sortMs(const MemTable &table, const QString &field)
{
    MemTableModel model;
    model.setColumns(demo::StockColumns());
    model.setTable(&table);
    int column = -1;
    for (int c = 0; c < model.columns().size(); ++c)
        if (model.columns()[c].field == field)
            column = c;
    if (column < 0)
        std::abort();
    return bench::medianMs(5, [&] {
        model.setSort(-1, Qt::AscendingOrder);
        model.setSort(column, Qt::AscendingOrder);
        if (model.rowCount() != table.recordCount())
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
    const double smallMs = bindAndPaint(small, false);
    const double largeMs = bindAndPaint(large, false);
    bench::report("bind + first paint, 200,000 rows", largeMs, "2,000 rows", smallMs, 3.0);
    std::printf("\nfor comparison, with the footer's two sums (computed after the first paint):\n");
    const double smallSums = bindAndPaint(small, true);
    const double largeSums = bindAndPaint(large, true);
    std::printf("2,000 rows %.2f ms, 200,000 rows %.2f ms (ratio %.2f)\n", smallSums, largeSums, largeSums / smallSums);

    MemTable tenth;
    demo::FillStockTable(tenth, 20000);
    // BARKOD: a distinct text per row, in Turkish order; OEM1: distinct
    // texts out of order; LISTEFIYAT1: numbers.
    for (const char *field : {"BARKOD", "OEM1", "LISTEFIYAT1"}) {
        std::printf("\nsorting by %s:\n", field);
        bench::report(QStringLiteral("200,000 rows"), sortMs(large, QLatin1String(field)), QStringLiteral("20,000 rows"),
                      sortMs(tenth, QLatin1String(field)), 15.0);
    }
    return 0;
}
