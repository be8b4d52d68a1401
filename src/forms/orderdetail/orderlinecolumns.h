#pragma once
// The column table of the order detail's lines grid, in display order, with
// the width weights of the proportional rule.

#include "controls/grid/gridcolumn.h"

#include <QList>

namespace ravel {

const QList<GridColumn> &OrderLineColumns();

} // namespace ravel
