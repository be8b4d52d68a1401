#pragma once
// Display text of one grid cell: the column's display format for numbers
// ("#,###,##0.00" patterns), dates as dd.MM.yyyy, everything else as plain
// text. QTableView's own double display keeps six significant digits, so
// every number of a grid goes through here.

#include "service/memtable.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace ravel {

QString FormatCellText(const QVariant &value, FieldType type, const QString &displayFormat,
                       const QLocale &locale = QLocale());

bool IsNumericField(FieldType type);

} // namespace ravel
