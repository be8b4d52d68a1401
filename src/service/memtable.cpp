/*
 * Keeps a record set in memory as one TableColumn per field definition, each meant to hold
 * m_rowCount cells, with a cursor in m_cursor that is -1 when there are no rows. Paths that
 * replace the columns go through resetColumns(), which rebuilds empty columns from the field list
 * and hands large old cell storage to ReleaseInBackground. copyFromReader and assignPacket then
 * install another table's columns with setColumns. The free functions at the end read or format a
 * table through its public calls.
 */
#include "memtable.h"

#include "backgroundrelease.h"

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
    // Matching is case-sensitive; on failure *out is left untouched.
    for (const auto &n : kTypeNames) {
        if (name == QLatin1String(n.name)) {
            *out = n.type;
            return true;
        }
    }
    return false;
}

namespace {
// Below this, freeing on the caller's thread costs less than handing over.
constexpr qsizetype kBackgroundReleaseBytes = 1024 * 1024;
} // namespace

MemTable::~MemTable()
{
    // Small or empty tables are freed here, on this thread, when the members are destroyed.
    if (m_rowCount > 0 && cellMemoryBytes() >= kBackgroundReleaseBytes)
        ReleaseInBackground(std::move(m_columns));
}

int MemTable::fieldIndex(const QString &name) const
{
    // Case-insensitive; the first matching name wins, and -1 means none.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void MemTable::addField(const QString &name, FieldType type)
{
    m_fields.append(FieldDef{name, type, QString()});
    TableColumn column(type);
    // The new column is sized to the rows already present, so every column keeps the same length.
    column.resize(m_rowCount);
    m_columns.append(std::move(column));
}

void MemTable::setDisplayFormat(int column, const QString &format)
{
    m_fields[column].displayFormat = format;
}

void MemTable::setFields(const QList<FieldDef> &fields)
{
    m_fields = fields;
    // Columns are rebuilt from the new definitions, and all rows are dropped.
    clearRows();
}

void MemTable::close()
{
    clearRows();
    m_active = false;
}

MemTable::Row MemTable::row(int r) const
{
    Q_ASSERT(r >= 0 && r < m_rowCount);
    Row out;
    out.reserve(m_columns.size());
    for (const TableColumn &c : m_columns)
        out.append(c.value(r));
    return out;
}

QVariant MemTable::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    return c < 0 ? QVariant() : value(row, c);
}

void MemTable::setValue(int row, int column, const QVariant &v)
{
    Q_ASSERT(row >= 0 && row < m_rowCount);
    m_columns[column].setValue(row, v);
}

void MemTable::appendRow(const Row &row)
{
    const qsizetype given = row.size();
    // Missing trailing values become null QVariants; values beyond the column count are ignored.
    for (qsizetype c = 0; c < m_columns.size(); ++c)
        m_columns[c].append(c < given ? row[c] : QVariant());
    ++m_rowCount;
    m_active = true;
    // Only the first appended row moves the cursor; later ones leave it where it is.
    if (m_cursor < 0)
        m_cursor = 0;
}

void MemTable::reserveRows(int n)
{
    for (TableColumn &c : m_columns)
        c.reserve(n);
}

qsizetype MemTable::cellMemoryBytes() const
{
    qsizetype bytes = 0;
    for (const TableColumn &c : m_columns)
        bytes += c.memoryBytes();
    return bytes;
}

void MemTable::resetColumns()
{
    // The old list is moved out first so the new columns are built before the old cells go; below
    // the threshold, old is freed on return.
    QList<TableColumn> old = std::move(m_columns);
    m_columns.clear();
    m_columns.reserve(m_fields.size());
    for (const FieldDef &f : std::as_const(m_fields))
        m_columns.append(TableColumn(f.type));
    if (m_rowCount > 0) {
        qsizetype bytes = 0;
        for (const TableColumn &c : old)
            bytes += c.memoryBytes();
        if (bytes >= kBackgroundReleaseBytes)
            ReleaseInBackground(std::move(old));
    }
    m_rowCount = 0;
}

void MemTable::clearRows()
{
    resetColumns();
    m_cursor = -1;
    m_truncated = false;
}

void MemTable::setColumns(QList<TableColumn> columns)
{
    Q_ASSERT(columns.size() == m_fields.size());
    resetColumns();
    m_columns = std::move(columns);
    // The row count is taken from the first column alone; a table with no fields has none.
    m_rowCount = m_columns.isEmpty() ? 0 : int(m_columns.first().size());
    m_cursor = m_rowCount == 0 ? -1 : 0;
}

void MemTable::setRecNo(int r)
{
    // Clamped to 0..recordCount(): with 5 rows, 9 gives 5 and -2 gives 0.
    m_cursor = m_rowCount == 0 ? -1 : qBound(0, r, recordCount());
}

void MemTable::first()
{
    m_cursor = m_rowCount == 0 ? -1 : 0;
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
    const TableColumn &column = m_columns.at(c);
    for (int r = 0; r < recordCount(); ++r) {
        // Cells compare as QVariants; on no match the cursor stays where it was.
        if (column.value(r) == value) {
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
    return value(m_cursor, c);
}

void MemTable::copyFromReader(const MemTable &reader)
{
    // Check every prescribed column before changing anything, so that a
    // clash leaves the table as it was.
    const int prescribed = int(m_fields.size());
    // Prescribed A, B with reader fields a, b, C pass, and C is appended; reader fields A, X throw
    // before anything changes.
    for (int i = 0; i < reader.fieldCount() && i < prescribed; ++i)
        if (m_fields[i].name.compare(reader.m_fields[i].name, Qt::CaseInsensitive) != 0)
            throw TableError(kColumnClashMessage);
    for (int i = prescribed; i < reader.fieldCount(); ++i)
        m_fields.append(FieldDef{reader.m_fields[i].name, reader.m_fields[i].type, QString()});

    // The reader's cells are shared, not copied; prescribed columns the
    // reader lacks are all null.
    QList<TableColumn> columns = reader.m_columns;
    // Fills up to fieldCount(), which now includes any appended fields, so setColumns gets one
    // column per definition as it requires.
    for (int i = reader.fieldCount(); i < fieldCount(); ++i) {
        TableColumn empty(m_fields[i].type);
        empty.resize(reader.m_rowCount);
        columns.append(std::move(empty));
    }
    setColumns(std::move(columns));
    m_truncated = reader.m_truncated;
    m_active = true;
}

void MemTable::assignPacket(const MemTable &packet)
{
    // Unlike copyFromReader, the packet's field list replaces this one outright, with no clash
    // check.
    m_fields = packet.m_fields;
    setColumns(packet.m_columns);
    m_truncated = packet.m_truncated;
    m_active = true;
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
    // Moves the table's cursor: it is left on the first row whose SEC is 1, or at the end.
    for (table.first(); !table.eof(); table.next())
        if (table.value(table.recNo(), sec).toInt() == 1)
            return true;
    return false;
}

} // namespace ravel
