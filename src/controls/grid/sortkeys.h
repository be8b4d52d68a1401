#pragma once
// What the grid sorts and groups rows by: one key per row of a column.
// Numbers and dates compare as numbers, texts in Turkish order (case
// ignored), empty cells first. Every distinct text is ranked against the
// others once, by its collation key, so that comparing two rows is
// comparing two integers, whatever the number of rows.

#include "service/memtable.h"

#include <QVector>
#include <vector>

namespace ravel {

class SortKeys {
public:
    // Keys of the given table rows of a field (others stay empty).
    SortKeys(const MemTable &table, int field, FieldType type, const QVector<int> &rows);

    // <0, 0, >0 as the rows' cells compare.
    int compare(int rowA, int rowB) const
    {
        if (m_kinds[rowA] != m_kinds[rowB])
            return int(m_kinds[rowA]) - int(m_kinds[rowB]);
        return m_values[rowA] < m_values[rowB] ? -1 : (m_values[rowA] > m_values[rowB] ? 1 : 0);
    }

    // Sorts the rows by this column alone, ties in their given order. The
    // keys travel with the rows: on 200,000 rows, looking each up by its
    // row would miss the cache at nearly every comparison.
    void sortRows(QVector<int> &rows, bool descending) const;

private:
    enum class Kind : quint8 { Empty, Number, Text };

    // The three ways to read a column's cells: its UTF-8 texts, its
    // numbers, or (any other column) a QVariant per cell. Texts leave the
    // number of their distinct text as their value, and return the ranks
    // of those numbers.
    std::vector<int> keyTexts(const TableColumn &column, const QVector<int> &rows);
    void keyNumbers(const TableColumn &column, const QVector<int> &rows);
    std::vector<int> keyVariants(const MemTable &table, int field, FieldType type, const QVector<int> &rows);

    // By table row: the cell's kind, then a value that orders cells of
    // that kind as integers: a number's bits in the number's order, a
    // text's rank (empty cells are all equal).
    QVector<Kind> m_kinds;
    QVector<quint64> m_values;
};

} // namespace ravel
