#pragma once
// In-memory record set: named, typed columns, rows of values, a current-row
// cursor and a display format per column. Filled from server results by the
// reader copy (columns of the first fill kept, rows replaced) or by assigning
// a data packet (columns and rows replaced).
//
// Cells are held column by column in their types (tablecolumn.h); rows go in
// and come out as QVariants. Copies share the cells until either side
// writes, and a large table's cells are freed on a worker thread.

#include "fieldtype.h"
#include "tablecolumn.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <stdexcept>

namespace ravel {

QString fieldTypeName(FieldType t);            // "integer", "float", ... (wire and ravel-call)
bool fieldTypeFromName(const QString &name, FieldType *out);

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    QString displayFormat;   // empty: the value's plain text
};

class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MemTable {
public:
    using Row = QVector<QVariant>;   // one row's cells, handed in or out by value

    MemTable() = default;
    MemTable(const MemTable &) = default;
    MemTable(MemTable &&) = default;
    MemTable &operator=(const MemTable &) = default;
    MemTable &operator=(MemTable &&) = default;
    ~MemTable();

    // Columns.
    const QList<FieldDef> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const;          // -1 when absent
    void addField(const QString &name, FieldType type);  // only while the table has no rows
    void setDisplayFormat(int column, const QString &format);
    void setFields(const QList<FieldDef> &fields);       // replaces columns, drops rows

    // Open state: a table is open once it has been filled or opened.
    bool isActive() const { return m_active; }
    void open() { m_active = true; }
    void close();                                        // drops rows, keeps columns

    // Rows.
    int recordCount() const { return m_rowCount; }
    Row row(int r) const;
    QVariant value(int row, int column) const { return m_columns.at(column).value(row); }
    QVariant value(int row, const QString &field) const;
    void setValue(int row, int column, const QVariant &v);
    void appendRow(const Row &row);                       // padded or cut to the column count
    void reserveRows(int n);
    void clearRows();                                    // also clears truncated()

    // The cells of a column, for the codec and for sorting.
    const TableColumn &column(int c) const { return m_columns.at(c); }
    // Replaces the rows by columns filled elsewhere: one per field, of the
    // field's type, all of one length.
    void setColumns(QList<TableColumn> columns);
    // Bytes the cells take (capacity included), for measuring.
    qsizetype cellMemoryBytes() const;

    // The server cut this result at its row limit: there are more rows
    // than the table holds.
    void setTruncated(bool truncated) { m_truncated = truncated; }
    bool truncated() const { return m_truncated; }

    // Cursor over the rows (RecNo is 0-based here; -1 on an empty table).
    int recNo() const { return m_cursor; }
    void setRecNo(int r);
    void first();
    void next();
    bool eof() const { return m_cursor < 0 || m_cursor >= recordCount(); }
    bool locate(const QString &field, const QVariant &value);   // moves to the first match
    QVariant fieldValue(const QString &field) const;            // of the current row

    // Reader copy: keeps the columns of the first fill, appends new trailing
    // columns, raises TableError on a clash, always replaces the rows.
    void copyFromReader(const MemTable &reader);
    // Data packet: the whole content (columns and rows).
    void assignPacket(const MemTable &packet);

    // Raised when a reader column clashes with the prescribed columns.
    static const char *const kColumnClashMessage;

private:
    void resetColumns();

    QList<FieldDef> m_fields;
    QList<TableColumn> m_columns;   // one per field
    int m_rowCount = 0;
    int m_cursor = -1;
    bool m_active = false;
    bool m_truncated = false;
};

// Every plain floating-point column gets "#,###,##0.00"; currency, BCD,
// integer and text columns keep their format.
void ApplyFloatDisplayFormat(MemTable &table);
// Open and at least one row.
bool TableHasRows(const MemTable &table);
// Walks from the first row to the first row whose SEC is 1 and stays there.
bool SelectedRowTest(MemTable &table);

} // namespace ravel
