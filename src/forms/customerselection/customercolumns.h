#pragma once
// The column table of the customer grid CARILER, in display order. Every
// header shows its field name; the columns off at the start are offered in
// the grid's quick customization.

#include "controls/grid/gridcolumn.h"

#include <QList>

namespace ravel {

const QList<GridColumn> &CustomerColumns();

} // namespace ravel
