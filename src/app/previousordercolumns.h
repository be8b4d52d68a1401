#pragma once
// The column table of the "Önceki Siparişler" grid ONCEKILER, in display
// order.

#include "controls/grid/gridcolumn.h"

#include <QList>

namespace ravel {

const QList<GridColumn> &PreviousOrderColumns();

} // namespace ravel
