#pragma once
// "Excel Kaydet": saves what a grid displays as an Excel 97-2003 workbook.
//
// Written are the shown columns in their displayed order with their
// captions, and every data row the grid displays, in its current order:
// rows hidden by a header filter are left out (the user sees the file he
// saw on screen), collapsed groups are written expanded, group rows and
// footers are not written. Numbers stay numbers with the column's display
// format as their number format, dates stay dates, icon columns write
// their description ("Var", "Evet", ...), picture and drawn columns stay
// empty.

#include <QString>

namespace ravel {

class DataGrid;

// Writes the workbook to path (no dialogs). On failure returns false with
// the writer's message in error.
bool WriteGridToXls(const DataGrid &grid, const QString &path, QString *error = nullptr);

// The button: the save dialog (filter "Excel (*.xls*)", no overwrite
// question), the name forced to ".xls", then the file. Cancelling writes
// nothing; a failure is shown as an error message. Returns the file
// written, empty when none was.
QString ExportGridToXls(const DataGrid &grid);

} // namespace ravel
