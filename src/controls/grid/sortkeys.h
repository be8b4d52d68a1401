#pragma once
// What the grid sorts and groups rows by: one key per row of a column.
// Numbers and dates compare as numbers, texts in Turkish order (case
// ignored), empty cells first. Every distinct text gets its collation key
// once and is ranked against the others, so that comparing two rows is
// comparing two integers, whatever the number of rows.

#include "service/memtable.h"

#include <QVector>

namespace ravel {

class SortKeys {
public:
    // Keys of the given table rows of a field (others stay empty).
    SortKeys(const MemTable &table, int field, FieldType type, const QVector<int> &rows);

    // <0, 0, >0 as the rows' cells compare.
    int compare(int rowA, int rowB) const { return compareKeys(m_keys[rowA], m_keys[rowB]); }

    // Sorts the rows by this column alone, ties in their given order. The
    // keys travel with the rows: on 200,000 rows, looking each up by its
    // row would miss the cache at nearly every comparison.
    void sortRows(QVector<int> &rows, bool descending) const;

private:
    enum class Kind : quint8 { Empty, Number, Text };
    struct Key {
        Kind kind = Kind::Empty;
        int rank = 0;
        double number = 0;
    };
    static int compareKeys(const Key &a, const Key &b)
    {
        if (a.kind != b.kind)
            return int(a.kind) - int(b.kind);
        if (a.kind == Kind::Number)
            return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        return a.rank - b.rank;   // texts by rank; empty cells are equal
    }

    QVector<Key> m_keys;   // by table row
};

} // namespace ravel
