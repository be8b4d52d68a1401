#pragma once
// The column table of the balance grid, in display order.

#include "controls/grid/gridcolumn.h"

#include <QList>

namespace ravel {

const QList<GridColumn> &BalanceColumns();

} // namespace ravel
