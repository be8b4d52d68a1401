#pragma once
// What the two document windows share: the read-only grid options of the
// statement (no sorting, centred headers, 40-pixel rows, a footer) and a
// column-table shorthand, and the Kapat / Excel Kaydet buttons.

#include "controls/grid/gridcolumn.h"

class QDialog;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace ravel {

class DataGrid;

enum class Offer { Shown, Offered, Hidden };   // shown; hidden but offered; hidden and not offered
GridColumn documentColumn(const char *field, const char *caption, Offer offer);

DataGrid *documentGrid(const char *name, const QList<GridColumn> &columns, QWidget *parent);
QPushButton *documentButton(const char *name, const QString &caption, QWidget *parent);
// "Kapat" above "Excel Kaydet": the first closes the dialog, the second saves the grid as .xls.
QVBoxLayout *documentCloseAndExport(QDialog *dialog, DataGrid *grid, QWidget *parent, QPushButton *&kapat,
                                    QPushButton *&excelKaydet);

} // namespace ravel
