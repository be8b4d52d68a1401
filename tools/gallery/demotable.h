#pragma once
// Demo stock rows for the gallery and the grid benchmarks: every cell kind
// of the data grid has a column here.

#include "controls/grid/gridcolumn.h"
#include "service/memtable.h"

#include <QList>

namespace ravel::demo {

// rows stock lines; deterministic.
void FillStockTable(MemTable &table, int rows);
// The stock grid's columns over FillStockTable's fields (the drawn
// "Fiyat Bilgisi" column last).
QList<GridColumn> StockColumns();
QList<GridSummary> StockSummaries();

// Orders received by sellers, for the grouped grid.
void FillOrderTable(MemTable &table, int rows);
QList<GridColumn> OrderColumns();

} // namespace ravel::demo
