#include "memtable.h"

namespace ravel {

const char *const MemTable::kColumnClashMessage =
    "Additional columns must be added after the prescribed columns.";

namespace {
struct TypeName { FieldType type; const char *name; };
constexpr TypeName kTypeNames[] = {
    {FieldType::Integer, "integer"}, {FieldType::Int64, "int64"},
    {FieldType::Float, "float"},     {FieldType::Currency, "currency"},
    {FieldType::Bcd, "bcd"},         {FieldType::String, "string"},
    {FieldType::Boolean, "boolean"}, {FieldType::Date, "date"},
    {FieldType::DateTime, "datetime"}, {FieldType::Blob, "blob"},
};
} // namespace

QString fieldTypeName(FieldType t)
{
    for (const auto &n : kTypeNames)
        if (n.type == t)
            return QString::fromLatin1(n.name);
    return QString();
}

bool fieldTypeFromName(const QString &name, FieldType *out)
{
    for (const auto &n : kTypeNames) {
        if (name == QLatin1String(n.name)) {
            *out = n.type;
            return true;
        }
    }
    return false;
}

int MemTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void MemTable::addField(const QString &name, FieldType type)
{
    m_fields.append(FieldDef{name, type, QString()});
    for (Row &r : m_rows)
        r.append(QVariant());
}

void MemTable::setDisplayFormat(int column, const QString &format)
{
    m_fields[column].displayFormat = format;
}

void MemTable::setFields(const QList<FieldDef> &fields)
{
    m_fields = fields;
    clearRows();
}

void MemTable::close()
{
    clearRows();
    m_active = false;
}

QVariant MemTable::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    return c < 0 ? QVariant() : m_rows.at(row).at(c);
}

void MemTable::setValue(int row, int column, const QVariant &v)
{
    m_rows[row][column] = v;
}

void MemTable::appendRow(Row row)
{
    row.resize(m_fields.size());
    m_rows.append(std::move(row));
    m_active = true;
    if (m_cursor < 0)
        m_cursor = 0;
}

void MemTable::clearRows()
{
    m_rows.clear();
    m_cursor = -1;
    m_truncated = false;
}

void MemTable::setRecNo(int r)
{
    m_cursor = m_rows.isEmpty() ? -1 : qBound(0, r, recordCount());
}

void MemTable::first()
{
    m_cursor = m_rows.isEmpty() ? -1 : 0;
}

void MemTable::next()
{
    if (m_cursor >= 0 && m_cursor < recordCount())
        ++m_cursor;
}

bool MemTable::locate(const QString &field, const QVariant &value)
{
    const int c = fieldIndex(field);
    if (c < 0)
        return false;
    for (int r = 0; r < recordCount(); ++r) {
        if (m_rows[r][c] == value) {
            m_cursor = r;
            return true;
        }
    }
    return false;
}

QVariant MemTable::fieldValue(const QString &field) const
{
    const int c = fieldIndex(field);
    if (c < 0 || eof())
        return QVariant();
    return m_rows[m_cursor][c];
}

void MemTable::copyFromReader(const MemTable &reader)
{
    // Check every prescribed column before changing anything, so that a
    // clash leaves the table as it was.
    const int prescribed = int(m_fields.size());
    for (int i = 0; i < reader.fieldCount() && i < prescribed; ++i)
        if (m_fields[i].name.compare(reader.m_fields[i].name, Qt::CaseInsensitive) != 0)
            throw TableError(kColumnClashMessage);
    for (int i = prescribed; i < reader.fieldCount(); ++i)
        m_fields.append(FieldDef{reader.m_fields[i].name, reader.m_fields[i].type, QString()});

    clearRows();
    m_rows.reserve(reader.recordCount());
    if (reader.fieldCount() == fieldCount()) {
        m_rows = reader.m_rows;   // shares the row storage until either side writes
    } else {
        for (const Row &r : reader.m_rows) {
            Row copy = r;
            copy.resize(m_fields.size());
            m_rows.append(std::move(copy));
        }
    }
    m_truncated = reader.m_truncated;
    m_active = true;
    m_cursor = m_rows.isEmpty() ? -1 : 0;
}

void MemTable::assignPacket(const MemTable &packet)
{
    m_fields = packet.m_fields;
    m_rows = packet.m_rows;
    m_truncated = packet.m_truncated;
    m_active = true;
    m_cursor = m_rows.isEmpty() ? -1 : 0;
}

void ApplyFloatDisplayFormat(MemTable &table)
{
    for (int c = 0; c < table.fieldCount(); ++c)
        if (table.fields()[c].type == FieldType::Float)
            table.setDisplayFormat(c, QStringLiteral("#,###,##0.00"));
}

bool TableHasRows(const MemTable &table)
{
    return table.isActive() && table.recordCount() != 0;
}

bool SelectedRowTest(MemTable &table)
{
    if (!TableHasRows(table))
        return false;
    const int sec = table.fieldIndex(QStringLiteral("SEC"));
    if (sec < 0)
        return false;
    for (table.first(); !table.eof(); table.next())
        if (table.value(table.recNo(), sec).toInt() == 1)
            return true;
    return false;
}

} // namespace ravel
