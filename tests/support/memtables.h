#pragma once
// Tables as the server's readers bring them, written out in a test: the
// columns by name and type, then the rows.

#include "service/memtable.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace ravel::test {

using Columns = QList<std::pair<const char *, FieldType>>;

// The table of `columns` (names in UTF-8) holding `rows`, opened.
inline std::shared_ptr<MemTable> memTable(const Columns &columns, const QList<MemTable::Row> &rows)
{
    auto t = std::make_shared<MemTable>();
    for (const auto &[name, type] : columns)
        t->addField(QString::fromUtf8(name), type);
    for (const MemTable::Row &r : rows)
        t->appendRow(r);
    t->open();
    return t;
}

// The stock numbers of a stock list, in its order.
inline QList<int> stockNumbers(const MemTable &table)
{
    QList<int> out;
    const int column = table.fieldIndex(QStringLiteral("STOK_STOKNO"));
    for (int r = 0; r < table.recordCount(); ++r)
        out.append(table.value(r, column).toInt());
    return out;
}

} // namespace ravel::test
