#pragma once
// A result record set declared as data: each column's name, type and how
// its value is read from one source row. Keeping name and value together
// means column order is changed in one place only.

#include "service/memtable.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <memory>

namespace ravel::server {

template <typename Row>
struct Column {
    const char *name;
    FieldType type;
    std::function<QVariant(const Row &)> value;
};

template <typename Row>
std::shared_ptr<MemTable> buildTable(const QList<Column<Row>> &columns, const QList<Row> &rows)
{
    auto table = std::make_shared<MemTable>();
    for (const Column<Row> &c : columns)
        table->addField(QString::fromLatin1(c.name), c.type);
    table->reserveRows(int(rows.size()));
    for (const Row &r : rows) {
        MemTable::Row values;
        values.reserve(columns.size());
        for (const Column<Row> &c : columns)
            values.append(c.value(r));
        table->appendRow(std::move(values));
    }
    table->open();
    return table;
}

} // namespace ravel::server
