#pragma once
// Names the .xls export gives to files and sheets.

#include <QString>

namespace ravel {

// The file name with its extension replaced by ".xls": "liste.xlsx" ->
// "liste.xls", "liste" -> "liste.xls", "a.b.txt" -> "a.b.xls". Only the part
// after the last dot of the file name itself counts as extension; dots in
// folder names are left alone, and a name ending in a dot gets "xls" added.
QString ForceXlsExtension(const QString &fileName);

// Name of the sheet number index (0-based) of a workbook whose sheets are
// named after base: base, then base + " (2)", base + " (3)", ... Characters
// Excel refuses in sheet names (: \ / ? * [ ]) become '_', and the base is
// shortened so that the whole name stays within Excel's 31 characters. An
// empty base becomes "Sayfa".
QString XlsSheetName(const QString &base, int index);

} // namespace ravel
