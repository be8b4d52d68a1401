#pragma once
// The cells of one MemTable column, stored by the column's type: numbers,
// flags and dates in plain arrays, texts (UTF-8) and blobs in one byte
// buffer per column with an offset and a length per cell, where a text or
// a picture repeated in the column shares its bytes. A 200,000-row search
// result is then a few dozen allocations instead of millions of QVariants
// and strings, and copying a table shares them all.
//
// A value the column's type cannot hold exactly (another type than the
// column's, a typed null) turns the column into plain QVariants, so that a
// caller always reads back what it stored.

#include "fieldtype.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QVariant>
#include <QVector>
#include <cstring>
#include <vector>

namespace ravel {

class TableColumn {
public:
    explicit TableColumn(FieldType type = FieldType::String);

    FieldType type() const { return m_type; }
    qsizetype size() const { return m_size; }
    void reserve(qsizetype rows);
    void resize(qsizetype rows);   // pads with nulls or cuts
    // Gives unused capacity back (after a fill whose size was guessed).
    void squeeze();

    QVariant value(qsizetype row) const;
    void setValue(qsizetype row, const QVariant &v);
    void append(const QVariant &v);

    // Typed cells, for the codec and for sorting. The appends take what the
    // column's type stores: integers for Integer (in range), Int64 and Date
    // (the Julian day), numbers for Float/Currency/Bcd, UTF-8 for String,
    // raw bytes for Blob.
    // False once the column holds plain QVariants (value() only).
    bool typed() const { return !m_isVariant; }
    bool isNull(qsizetype row) const { return !m_nulls.empty() && m_nulls[size_t(row)]; }
    void appendNull();
    void appendInteger(qint64 v);
    void appendReal(double v);
    void appendBoolean(bool v);
    void appendDateTime(const QDateTime &v);
    void appendBytes(QByteArrayView bytes);
    qint64 integerAt(qsizetype row) const;
    double realAt(qsizetype row) const { return m_reals[row]; }
    bool booleanAt(qsizetype row) const { return m_flags[row] != 0; }
    const QDateTime &dateTimeAt(qsizetype row) const { return m_dateTimes[row]; }
    QByteArrayView bytesAt(qsizetype row) const
    {
        const Span s = m_spans[row];
        return QByteArrayView(m_bytes.constData() + s.offset, s.length);
    }

    // The decoder's fill: `extend` adds `rows` cells at once, not written
    // yet (dates with times aside): Fills then write each one in place.
    void extend(qsizetype rows);
    class Fill;
    // Adds what a Fill kept apart (texts, blobs, nulls) to the column; the
    // Fills of a column join in the order of their rows.
    void join(Fill &fill);

    // Bytes held by the cells (capacity included), for measuring.
    qsizetype memoryBytes() const;

private:
    enum class Storage { Int32, Int64, Real, Flag, Bytes, DateTime };
    // Plain data, so that a column of them is extended without writing
    // them; Span() is the empty text at 0.
    struct Span {
        quint32 offset;
        quint32 length;
    };
    static Storage storageOf(FieldType type);
    bool holdsExactly(const QVariant &v) const;
    void toVariants();
    void markNull(bool null);
    void appendTyped(const QVariant &v);
    Span storeBytes(QByteArrayView bytes);
    Span storeBlob(QByteArrayView bytes);
    // Appends to the buffer: while the room reserved ahead lasts, a plain
    // copy, which QByteArray's general append costs several times over.
    Span keepBytes(QByteArrayView bytes)
    {
        const qsizetype at = m_bytes.size();
        QByteArray::DataPointer &d = m_bytes.data_ptr();
        if (d.needsDetach() || d.freeSpaceAtEnd() <= bytes.size()) {
            m_bytes.append(bytes);
        } else {
            std::memcpy(d.data() + at, bytes.data(), size_t(bytes.size()));
            d.size = at + bytes.size();
            d.data()[d.size] = '\0';
        }
        return Span{quint32(at), quint32(bytes.size())};
    }
    // Texts longer than this are rarely repeated (names, notes): not worth
    // looking up.
    static constexpr qsizetype kShareLimit = 40;
    // Lookups after which a column that found fewer than one text in eight
    // among the last ones stops looking.
    static constexpr int kShareTrial = 2048;
    bool sharesTexts() const { return m_shareLookups < kShareTrial || m_shareHits * 8 >= m_shareLookups; }

    FieldType m_type;
    Storage m_storage;
    bool m_isVariant = false;
    qsizetype m_size = 0;
    std::vector<bool> m_nulls;   // empty while the column has no null

    QVector<qint32> m_int32s;
    QVector<qint64> m_int64s;
    QVector<double> m_reals;
    QVector<quint8> m_flags;
    QVector<QDateTime> m_dateTimes;
    QVector<Span> m_spans;
    QByteArray m_bytes;
    // The last texts stored, by a hash of their bytes: a brand or unit
    // repeated over thousands of rows is stored once.
    std::vector<Span> m_recent;
    // Texts looked up there and found: a column of distinct codes stops
    // looking after a while.
    int m_shareLookups = 0;
    int m_shareHits = 0;
    // The last large blobs stored, by a hash of their length and a sample
    // of their bytes: the rows of a list carry the pictures of their kinds,
    // a few hundred distinct ones over thousands of rows, each stored once.
    std::vector<Span> m_recentBlobs;

    QVector<QVariant> m_variants;
};

// One thread's share of a fill: rows [from, to) of an extended column,
// written in place. Numbers, flags and dates go straight into the
// column's arrays; texts and blobs into the Fill's own buffer, and nulls
// into a list, until join(). Fills of other rows of the same column may
// run at the same time on other threads: none writes what another does.
class TableColumn::Fill {
public:
    Fill(TableColumn &column, qsizetype from, qsizetype to);

    FieldType type() const { return m_type; }
    void setNull(qsizetype row);
    void setInteger(qsizetype row, qint64 v)
    {
        if (m_int32s)
            m_int32s[row] = qint32(v);
        else
            m_int64s[row] = v;
    }
    void setReal(qsizetype row, double v) { m_reals[row] = v; }
    void setBoolean(qsizetype row, bool v) { m_flags[row] = v ? 1 : 0; }
    void setDateTime(qsizetype row, const QDateTime &v) { m_dateTimes[row] = v; }
    void setBytes(qsizetype row, QByteArrayView bytes)
    {
        // A text that will not be looked up is copied here; any other, and
        // every blob, is stored by the column's rules.
        if (bytes.isEmpty())
            m_spans[row] = Span();
        else if (m_type == FieldType::String && (bytes.size() > kShareLimit || !m_texts.sharesTexts()))
            m_spans[row] = m_texts.keepBytes(bytes);
        else
            m_spans[row] = m_texts.storeBytes(bytes);
    }
    // Reserves the text buffer for `rows` rows, reckoning from what the
    // first `written` took.
    void reserveBytesLike(qsizetype written, qsizetype rows);

private:
    friend class TableColumn;
    FieldType m_type;
    qsizetype m_from, m_to;
    qint32 *m_int32s = nullptr;
    qint64 *m_int64s = nullptr;
    double *m_reals = nullptr;
    quint8 *m_flags = nullptr;
    QDateTime *m_dateTimes = nullptr;
    Span *m_spans = nullptr;
    TableColumn m_texts;   // holds the texts' bytes only, no cells
    std::vector<qsizetype> m_nullRows;
};

} // namespace ravel
