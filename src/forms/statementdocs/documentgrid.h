#pragma once
// What the two document windows share: the read-only grid options of the
// statement (no sorting, centred headers, 40-pixel rows, a footer) and a
// column-table shorthand.

#include "controls/grid/gridcolumn.h"

class QPushButton;
class QWidget;

namespace ravel {

class DataGrid;

enum class Offer { Shown, Offered, Hidden };   // shown; hidden but offered; hidden and not offered
GridColumn documentColumn(const char *field, const char *caption, Offer offer);

DataGrid *documentGrid(const char *name, const QList<GridColumn> &columns, QWidget *parent);
QPushButton *documentButton(const char *name, const QString &caption, QWidget *parent);

} // namespace ravel
