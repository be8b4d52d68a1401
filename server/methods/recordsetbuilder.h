#pragma once
// Builds a result record set from a fixed column layout, row by row, with
// the values set by column name: the layouts are long and their order is
// what the client relies on, so positions are never written by hand.

#include "service/memtable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace ravel::server {

struct ColumnSpec {
    const char *name;
    FieldType type;
};

class RecordSetBuilder {
public:
    explicit RecordSetBuilder(const QList<ColumnSpec> &columns);

    // Sets a value of the current row; an unknown name is a programming
    // error (std::logic_error).
    RecordSetBuilder &set(const QString &field, const QVariant &value);
    // Appends the current row; columns left unset get an empty text, 0 or a
    // null date by their type.
    void endRow();

    std::shared_ptr<MemTable> table() const { return m_table; }

private:
    QVariant emptyValue(FieldType type) const;

    std::shared_ptr<MemTable> m_table;
    QHash<QString, int> m_index;
    MemTable::Row m_row;
};

} // namespace ravel::server
