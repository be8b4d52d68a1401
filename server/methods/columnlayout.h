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

// An open table with the columns and no rows yet.
template <typename Row>
std::shared_ptr<MemTable> emptyTable(const QList<Column<Row>> &columns)
{
    auto table = std::make_shared<MemTable>();
    for (const Column<Row> &c : columns)
        table->addField(QString::fromLatin1(c.name), c.type);
    table->open();
    return table;
}

template <typename Row>
MemTable::Row rowOf(const QList<Column<Row>> &columns, const Row &row)
{
    MemTable::Row values;
    values.reserve(columns.size());
    for (const Column<Row> &c : columns)
        values.append(c.value(row));
    return values;
}

// Cells of the columns' types, with room for `rows` rows, for appendCells()
// and then MemTable::setColumns(): a long list is written cell by cell into
// its columns, without a row of values in between.
template <typename Row>
QList<TableColumn> emptyCells(const QList<Column<Row>> &columns, qsizetype rows)
{
    QList<TableColumn> cells;
    cells.reserve(columns.size());
    for (const Column<Row> &c : columns) {
        cells.append(TableColumn(c.type));
        cells.last().reserve(rows);
    }
    return cells;
}

template <typename Row>
void appendCells(QList<TableColumn> &cells, const QList<Column<Row>> &columns, const Row &row)
{
    for (qsizetype c = 0; c < columns.size(); ++c)
        cells[c].append(columns.at(c).value(row));
}

template <typename Row>
void appendRow(MemTable &table, const QList<Column<Row>> &columns, const Row &row)
{
    table.appendRow(rowOf(columns, row));
}

template <typename Row>
std::shared_ptr<MemTable> buildTable(const QList<Column<Row>> &columns, const QList<Row> &rows)
{
    std::shared_ptr<MemTable> table = emptyTable(columns);
    table->reserveRows(int(rows.size()));
    for (const Row &r : rows)
        appendRow(*table, columns, r);
    return table;
}

} // namespace ravel::server
