/*
 * Builds an in-memory table row by row. The constructor fixes the columns and maps each name to
 * its position; set fills fields of the current row by name; endRow gives every unset field an
 * empty value of its type, appends the row and starts a fresh one.
 */
#include "recordsetbuilder.h"

#include <QDate>
#include <QDateTime>
#include <stdexcept>

namespace ravel::server {

RecordSetBuilder::RecordSetBuilder(const QList<ColumnSpec> &columns)
    : m_table(std::make_shared<MemTable>())
{
    for (const ColumnSpec &c : columns) {
        const QString name = QString::fromUtf8(c.name);
        // A column name used twice throws std::logic_error.
        if (m_index.contains(name))
            throw std::logic_error("duplicate column " + name.toStdString());
        // The index is taken before addField, so it equals the new field's position.
        m_index.insert(name, m_table->fieldCount());
        m_table->addField(name, c.type);
    }
    m_table->open();
    m_row.resize(m_table->fieldCount());
}

RecordSetBuilder &RecordSetBuilder::set(const QString &field, const QVariant &value)
{
    const auto it = m_index.constFind(field);
    if (it == m_index.constEnd())
        throw std::logic_error("no column " + field.toStdString());
    // Setting the same field twice before endRow keeps the later value.
    m_row[*it] = value;
    return *this;
}

void RecordSetBuilder::endRow()
{
    const QList<FieldDef> &fields = m_table->fields();
    for (int i = 0; i < m_row.size(); ++i) {
        // Any field left unset, an invalid QVariant, gets the typed empty value from emptyValue,
        // so no appended row holds an invalid value.
        if (!m_row.at(i).isValid())
            m_row[i] = emptyValue(fields.at(i).type);
    }
    m_table->appendRow(m_row);
    // The next row starts with every field invalid again.
    m_row = MemTable::Row(m_table->fieldCount());
}

QVariant RecordSetBuilder::emptyValue(FieldType type) const
{
    switch (type) {
    case FieldType::Integer: return 0;
    case FieldType::Int64: return qint64(0);
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: return 0.0;
    case FieldType::Boolean: return false;
    case FieldType::Date: return QDate();
    case FieldType::DateTime: return QDateTime();
    case FieldType::Blob: return QByteArray();
    case FieldType::String: break;
    }
    // String columns are filled with an empty, non-null QString.
    return QString(QLatin1String(""));
}

} // namespace ravel::server
