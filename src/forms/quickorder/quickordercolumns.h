#pragma once
// The column table of the quick order's preview grid, in display order, and
// the fields of its lines table.

#include "controls/grid/gridcolumn.h"

#include <QList>

namespace ravel {

class MemTable;

const QList<GridColumn> &QuickOrderColumns();

// The lines table the grid shows: its fields and their display formats.
void SetQuickOrderFields(MemTable &lines);

} // namespace ravel
