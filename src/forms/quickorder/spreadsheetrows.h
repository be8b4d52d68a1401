#pragma once
// The cells of a dealer's list file, for quick order.

#include <QList>
#include <QString>
#include <QStringList>

namespace ravel {

// At most this many rows are read from a file; a longer file is refused.
inline constexpr int kSpreadsheetRowLimit = 100000;

// Reads the first sheet of an .xls (libfreexl), .xlsx (QuaZip for the zip
// container + QXmlStreamReader for xl/workbook.xml, xl/sharedStrings.xml and
// the first sheet; inline strings and numbers) or .csv (separator detected
// among ';' ',' TAB; quoted fields; UTF-8, with a BOM or not) file as rows of
// cell texts. Numbers come as texts without exponent or trailing ".0".
// Empty result and *error set (a clear Turkish message naming the file) when
// it cannot be read.
QList<QStringList> readSpreadsheetRows(const QString &path, QString *error);

} // namespace ravel
