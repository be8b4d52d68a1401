/*
 * Holds one table column in a typed array picked by its field type. Integers, 64-bit integers,
 * dates as Julian days, doubles, one-byte flags and date-times each get their own array. Texts and
 * blobs are kept as spans into a single byte buffer. A null-bit vector appears only once a null
 * does. A value whose variant type differs from the column's converts the whole column to
 * QVariants, and it stays so. Bulk loading goes extend, then Fill objects writing row ranges on
 * worker threads, then join once for each Fill. Repeated short texts and large blobs are stored
 * once through caches of 256 recent spans.
 */
#include "tablecolumn.h"

#include <QDate>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace ravel {

namespace {
// Slot count of both recent-span caches; each slot remembers only the last span stored there.
constexpr size_t kRecentSlots = 256;

// Texts up to this many UTF-16 units are encoded on the stack: a row of a
// stock list is some twenty short texts, each else a buffer of its own.
constexpr qsizetype kStackText = 256;

// `text` as UTF-8 into `out` (room for three bytes a unit), as
// QString::toUtf8 writes it: a lone surrogate becomes '?'. Returns the
// bytes written.
qsizetype encodeUtf8(QStringView text, char *out)
{
    char *o = out;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        const char32_t u = *p++;
        // One unit below 0x80 gives one byte, below 0x800 two, and any other non-surrogate three.
        if (u < 0x80) {
            *o++ = char(u);
        } else if (u < 0x800) {
            *o++ = char(0xc0 | (u >> 6));
            *o++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *o++ = char(0xe0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3f));
            *o++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p)) {
            // A valid pair gives four bytes from two units, so three bytes a unit is enough room.
            // For example D83D DE00 becomes U+1F600, written F0 9F 98 80.
            const char32_t c = QChar::surrogateToUcs4(char16_t(u), *p++);
            *o++ = char(0xf0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3f));
            *o++ = char(0x80 | ((c >> 6) & 0x3f));
            *o++ = char(0x80 | (c & 0x3f));
        } else {
            *o++ = '?';
        }
    }
    // Byte count, at most three times text.size().
    return o - out;
}

// The metatype a typed column gives back, by its storage of the type.
QMetaType::Type metaTypeOf(FieldType type)
{
    // Date maps to QDate although it is stored as Int64, because holdsExactly compares incoming
    // variants against these metatypes.
    switch (type) {
    case FieldType::Integer: return QMetaType::Int;
    case FieldType::Int64: return QMetaType::LongLong;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: return QMetaType::Double;
    case FieldType::Boolean: return QMetaType::Bool;
    case FieldType::Date: return QMetaType::QDate;
    case FieldType::DateTime: return QMetaType::QDateTime;
    case FieldType::Blob: return QMetaType::QByteArray;
    case FieldType::String: return QMetaType::QString;
    }
    return QMetaType::UnknownType;
}

// A short text's slot from its length and its first and last words, which
// overlap when it is short: a few instructions for any length up to the
// share limit, and a brand or unit differs from its neighbours there.
size_t slotOf(QByteArrayView b)
{
    const auto *p = reinterpret_cast<const uchar *>(b.data());
    const qsizetype n = b.size();
    quint64 first, last;
    // The two words overlap for short texts. With n = 10, bytes 0–7 and 2–9 are read.
    if (n >= 8) {
        first = qFromUnaligned<quint64>(p);
        last = qFromUnaligned<quint64>(p + n - 8);
    } else if (n >= 4) {
        first = qFromUnaligned<quint32>(p);
        last = qFromUnaligned<quint32>(p + n - 4);
    } else {
        // n is at least 1 here, because storeBytes returns on empty input before hashing. With n =
        // 1 all three reads hit p[0].
        first = p[0] | quint64(p[n / 2]) << 8;
        last = p[n - 1];
    }
    const quint64 h = (first * 0x9E3779B97F4A7C15ull) ^ ((last ^ quint64(n)) * 0xC2B2AE3D27D4EB4Full);
    // The top byte of the mixed value is already below 256, so the modulo leaves it as it is.
    return size_t(h >> 56) % kRecentSlots;
}

// Makes room for exactly `size` cells of plain data and counts them in
// without writing them: the Fills write every one, each on its own thread,
// so that the pages are touched there once instead of cleared here first.
template <typename T> void growUnwritten(QVector<T> &cells, qsizetype size)
{
    // New cells are left unconstructed and old ones copied with std::copy, which is only valid for
    // trivially copyable types.
    static_assert(std::is_trivially_copyable_v<T>);
    if (size <= cells.size()) {   // nothing to add (an empty reply's table)
        cells.resize(size);
        return;
    }
    // Allocates room for size cells and counts all of them as present, but writes none.
    QArrayDataPointer<T> grown(QTypedArrayData<T>::allocate(size), size);
    Q_CHECK_PTR(grown.data());
    std::copy(cells.cbegin(), cells.cend(), grown.data());
    // Replacing the vector releases the old storage; only the first cells.size() entries hold
    // values.
    cells = QVector<T>(std::move(grown));
}

// Whether two short texts of length `n` are the same, a word at a time:
// a text found in its slot is compared in full, and most are.
bool sameShortBytes(const char *a, const char *b, qsizetype n)
{
    // For n = 12 the loop compares bytes 0–7, then the final word covers 4–11. For n = 8 the loop
    // does not run and the final word covers 0–7.
    if (n >= 8) {
        for (qsizetype i = 0; i < n - 8; i += 8)
            if (qFromUnaligned<quint64>(a + i) != qFromUnaligned<quint64>(b + i))
                return false;
        return qFromUnaligned<quint64>(a + n - 8) == qFromUnaligned<quint64>(b + n - 8);
    }
    // For 4 to 7 bytes, two overlapping 32-bit words cover the whole text.
    if (n >= 4)
        return qFromUnaligned<quint32>(a) == qFromUnaligned<quint32>(b)
            && qFromUnaligned<quint32>(a + n - 4) == qFromUnaligned<quint32>(b + n - 4);
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A large blob's slot from its length and eight words spread over it (the
// first and the last among them): hashing all of a 9 KB picture would cost
// more than storing it again, and a match is compared in full anyway.
size_t blobSlotOf(QByteArrayView b)
{
    constexpr int kSamples = 8;
    quint64 h = quint64(b.size()) * 0x9E3779B97F4A7C15ull;
    // Samples begin at last*i/7, so the first starts at byte 0 and the last ends at the final
    // byte. For 9000 bytes, last is 8992 and the offsets run 0, 1284, 2569, … 8992.
    const qsizetype last = b.size() - qsizetype(sizeof(quint64));
    for (int i = 0; i < kSamples; ++i) {
        quint64 word;
        std::memcpy(&word, b.data() + last * i / (kSamples - 1), sizeof word);
        // Multiplies by the 64-bit FNV prime and then folds the high bits down, so each sample
        // spreads across the whole hash.
        h = (h ^ word) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return size_t(h % kRecentSlots);
}
} // namespace

TableColumn::TableColumn(FieldType type) : m_type(type), m_storage(storageOf(type)) {}

// Date shares Int64 storage with Int64, holding a Julian day; String and Blob both become spans
// into m_bytes.
TableColumn::Storage TableColumn::storageOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer: return Storage::Int32;
    case FieldType::Int64:
    case FieldType::Date: return Storage::Int64;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: return Storage::Real;
    case FieldType::Boolean: return Storage::Flag;
    case FieldType::DateTime: return Storage::DateTime;
    case FieldType::String:
    case FieldType::Blob: return Storage::Bytes;
    }
    return Storage::Bytes;
}

void TableColumn::reserve(qsizetype rows)
{
    if (m_isVariant) {
        m_variants.reserve(rows);
        return;
    }
    switch (m_storage) {
    case Storage::Int32: m_int32s.reserve(rows); break;
    case Storage::Int64: m_int64s.reserve(rows); break;
    case Storage::Real: m_reals.reserve(rows); break;
    case Storage::Flag: m_flags.reserve(rows); break;
    case Storage::DateTime: m_dateTimes.reserve(rows); break;
    case Storage::Bytes: m_spans.reserve(rows); break;
    }
}

// Growing goes through appendNull one row at a time, so the new rows are nulls and the null bits
// get created. Shrinking truncates every array.
void TableColumn::resize(qsizetype rows)
{
    if (rows >= m_size) {
        reserve(rows);
        while (m_size < rows)
            appendNull();
        return;
    }
    m_size = rows;
    if (!m_nulls.empty())
        m_nulls.resize(size_t(rows));
    // When the column is typed this empties m_variants.
    m_variants.resize(m_isVariant ? rows : 0);
    if (m_isVariant)
        return;
    switch (m_storage) {
    case Storage::Int32: m_int32s.resize(rows); break;
    case Storage::Int64: m_int64s.resize(rows); break;
    case Storage::Real: m_reals.resize(rows); break;
    case Storage::Flag: m_flags.resize(rows); break;
    case Storage::DateTime: m_dateTimes.resize(rows); break;
    case Storage::Bytes: m_spans.resize(rows); break;
    }
}

void TableColumn::squeeze()
{
    // Squeezes only when the slack is over an eighth. With 800 bytes used, the capacity must
    // exceed 900.
    if (m_bytes.capacity() > m_bytes.size() + m_bytes.size() / 8)
        m_bytes.squeeze();
    // Dropping the caches means later appends no longer match earlier texts; spans already stored
    // stay valid.
    m_recent.clear();
    m_recent.shrink_to_fit();
    m_recentBlobs.clear();
    m_recentBlobs.shrink_to_fit();
}

qsizetype TableColumn::memoryBytes() const
{
    // An estimate from capacities. Flags take one byte each and null bits an eighth. QDateTime and
    // QVariant count only their object size, not any data they point to.
    return m_int32s.capacity() * qsizetype(sizeof(qint32)) + m_int64s.capacity() * qsizetype(sizeof(qint64))
         + m_reals.capacity() * qsizetype(sizeof(double)) + m_flags.capacity()
         + m_dateTimes.capacity() * qsizetype(sizeof(QDateTime)) + m_spans.capacity() * qsizetype(sizeof(Span))
         + m_bytes.capacity() + qsizetype((m_recent.capacity() + m_recentBlobs.capacity()) * sizeof(Span))
         + qsizetype(m_nulls.capacity() / 8)
         + m_variants.capacity() * qsizetype(sizeof(QVariant));
}

// Must precede the Fills for these rows. The new null bits start false, because Fills report nulls
// separately and join sets them.
void TableColumn::extend(qsizetype rows)
{
    Q_ASSERT(!m_isVariant);
    const qsizetype size = m_size + rows;
    if (!m_nulls.empty())
        m_nulls.resize(size_t(size), false);
    switch (m_storage) {
    case Storage::Int32: growUnwritten(m_int32s, size); break;
    case Storage::Int64: growUnwritten(m_int64s, size); break;
    case Storage::Real: growUnwritten(m_reals, size); break;
    case Storage::Flag: growUnwritten(m_flags, size); break;
    // QDateTime is not trivially copyable, so these cells are default-constructed rather than left
    // unwritten.
    case Storage::DateTime: m_dateTimes.resize(size); break;
    case Storage::Bytes: growUnwritten(m_spans, size); break;
    }
    m_size = size;
}

// m_texts is a private column of the same type whose m_bytes collects this Fill's bytes. Offsets
// are relative to that buffer until join shifts them.
TableColumn::Fill::Fill(TableColumn &column, qsizetype from, qsizetype to)
    : m_type(column.m_type), m_from(from), m_to(to), m_texts(column.m_type)
{
    Q_ASSERT(!column.m_isVariant && from >= 0 && to <= column.m_size);
    // The arrays were extended by their own column just before: data()
    // only reads whether they are shared, so Fills are made on any thread.
    switch (column.m_storage) {
    // Only the pointer for the column's storage is set. setNull tells the storage by which pointer
    // is non-null, falling back to date-times.
    case Storage::Int32: m_int32s = column.m_int32s.data(); break;
    case Storage::Int64: m_int64s = column.m_int64s.data(); break;
    case Storage::Real: m_reals = column.m_reals.data(); break;
    case Storage::Flag: m_flags = column.m_flags.data(); break;
    case Storage::DateTime: m_dateTimes = column.m_dateTimes.data(); break;
    case Storage::Bytes: m_spans = column.m_spans.data(); break;
    }
}

void TableColumn::Fill::setNull(qsizetype row)
{
    // Kept for join, which sets the null bits on the column's own thread.
    m_nullRows.push_back(row);
    if (m_int32s)
        m_int32s[row] = 0;
    else if (m_int64s)
        m_int64s[row] = 0;
    else if (m_reals)
        m_reals[row] = 0;
    else if (m_flags)
        m_flags[row] = 0;
    else if (m_spans)
        m_spans[row] = Span();
    else
        m_dateTimes[row] = QDateTime();
}

void TableColumn::Fill::reserveBytesLike(qsizetype written, qsizetype rows)
{
    QByteArray &bytes = m_texts.m_bytes;
    // Pictures repeat over a list's rows and are stored once each: the
    // first rows tell nothing about the rest.
    if (!m_spans || m_type == FieldType::Blob || written <= 0 || bytes.isEmpty())
        return;
    // The estimate is bytes so far divided by rows written, times the rows expected, plus an
    // eighth, plus 64. For example, 4000 bytes after 100 rows with 1000 rows expected reserves
    // 45064.
    const double perRow = double(bytes.size()) / double(written);
    bytes.reserve(qsizetype(perRow * double(rows) * 1.125) + 64);
}

void TableColumn::join(Fill &fill)
{
    Q_ASSERT(fill.m_type == m_type && fill.m_to <= m_size);
    // The null vector is created lazily at the full column size, all false, before marking this
    // Fill's rows.
    for (const qsizetype row : fill.m_nullRows) {
        if (m_nulls.empty())
            m_nulls.assign(size_t(m_size), false);
        m_nulls[size_t(row)] = true;
    }
    if (!fill.m_spans)
        return;
    QByteArray &bytes = fill.m_texts.m_bytes;
    // The first join with bytes adopts the Fill's buffer whole, so its offsets already match and
    // are not shifted.
    if (m_bytes.isEmpty()) {
        m_bytes = std::move(bytes);
        return;
    }
    // Later buffers are appended, and their spans are moved by the bytes already held. With 5000
    // bytes held, offset 12 becomes 5012. Empty spans keep offset 0.
    const quint32 shift = quint32(m_bytes.size());
    m_bytes.append(bytes);
    for (Span *s = fill.m_spans + fill.m_from, *end = fill.m_spans + fill.m_to; s != end; ++s)
        if (s->length != 0)
            s->offset += shift;
    m_recent.clear();
    m_recentBlobs.clear();
}

qint64 TableColumn::integerAt(qsizetype row) const
{
    // Valid only for Int32 and Int64 storage; for Date it returns the Julian day.
    return m_storage == Storage::Int32 ? qint64(m_int32s[row]) : m_int64s[row];
}

QVariant TableColumn::value(qsizetype row) const
{
    if (m_isVariant)
        return m_variants.at(row);
    Q_ASSERT(row >= 0 && row < m_size);
    // A null row returns an invalid QVariant whatever its stored zero.
    if (isNull(row))
        return QVariant();
    switch (m_type) {
    case FieldType::Integer: return QVariant(m_int32s[row]);
    case FieldType::Int64: return QVariant(m_int64s[row]);
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: return QVariant(m_reals[row]);
    case FieldType::Boolean: return QVariant(m_flags[row] != 0);
    case FieldType::Date: return QVariant(QDate::fromJulianDay(m_int64s[row]));
    case FieldType::DateTime: return QVariant(m_dateTimes[row]);
    case FieldType::Blob: return QVariant(bytesAt(row).toByteArray());
    case FieldType::String: {
        const QByteArrayView b = bytesAt(row);
        // Strings are stored as UTF-8 and decoded again on each call.
        return QVariant(QString::fromUtf8(b.data(), b.size()));
    }
    }
    return QVariant();
}

bool TableColumn::holdsExactly(const QVariant &v) const
{
    // An invalid variant is accepted as a null cell. So is a variant of exactly the column's
    // metatype, provided it is not null. Anything else forces the variant form, such as an int in
    // a Float column, since Int is not Double.
    return !v.isValid() || (!v.isNull() && v.typeId() == metaTypeOf(m_type));
}

void TableColumn::toVariants()
{
    QVector<QVariant> all;
    // Reserves at least the capacity of the typed arrays, so later appends have room without
    // regrowing.
    all.reserve(qMax(m_size, m_int32s.capacity() + m_int64s.capacity() + m_reals.capacity() + m_flags.capacity()
                                 + m_dateTimes.capacity() + m_spans.capacity()));
    for (qsizetype r = 0; r < m_size; ++r)
        all.append(value(r));
    *this = TableColumn(m_type);
    m_isVariant = true;
    m_size = all.size();
    m_variants = std::move(all);
}

void TableColumn::markNull(bool null)
{
    // Until the first null no vector exists. It is then filled with false for the rows before it.
    // This must run before m_size is incremented, so that the new row's bit is the one pushed.
    if (m_nulls.empty()) {
        if (!null)
            return;
        m_nulls.assign(size_t(m_size), false);
    }
    m_nulls.push_back(null);
}

void TableColumn::appendNull()
{
    if (m_isVariant) {
        m_variants.append(QVariant());
        ++m_size;
        return;
    }
    markNull(true);
    switch (m_storage) {
    case Storage::Int32: m_int32s.append(0); break;
    case Storage::Int64: m_int64s.append(0); break;
    case Storage::Real: m_reals.append(0); break;
    case Storage::Flag: m_flags.append(0); break;
    case Storage::DateTime: m_dateTimes.append(QDateTime()); break;
    case Storage::Bytes: m_spans.append(Span()); break;
    }
    ++m_size;
}

void TableColumn::appendInteger(qint64 v)
{
    // Integer storage takes the value cast to qint32; Int64 and Date go to m_int64s.
    markNull(false);
    if (m_storage == Storage::Int32)
        m_int32s.append(qint32(v));
    else
        m_int64s.append(v);
    ++m_size;
}

void TableColumn::appendReal(double v)
{
    markNull(false);
    m_reals.append(v);
    ++m_size;
}

void TableColumn::appendBoolean(bool v)
{
    markNull(false);
    m_flags.append(v ? 1 : 0);
    ++m_size;
}

void TableColumn::appendDateTime(const QDateTime &v)
{
    markNull(false);
    m_dateTimes.append(v);
    ++m_size;
}

void TableColumn::appendBytes(QByteArrayView bytes)
{
    markNull(false);
    m_spans.append(storeBytes(bytes));
    ++m_size;
}

TableColumn::Span TableColumn::storeBlob(QByteArrayView bytes)
{
    if (m_recentBlobs.empty())
        m_recentBlobs.resize(kRecentSlots);
    // A slot is reused only when the length matches and the bytes compare equal in full. On a miss
    // the slot is pointed at the new copy, and whatever it held before is forgotten.
    Span &recent = m_recentBlobs[blobSlotOf(bytes)];
    if (recent.length == quint32(bytes.size())
        && std::memcmp(m_bytes.constData() + recent.offset, bytes.data(), size_t(bytes.size())) == 0)
        return recent;
    recent = Span{quint32(m_bytes.size()), quint32(bytes.size())};
    m_bytes.append(bytes.data(), bytes.size());
    return recent;
}

TableColumn::Span TableColumn::storeBytes(QByteArrayView bytes)
{
    // An empty value is stored as a zero span, with no bytes kept.
    if (bytes.isEmpty())
        return Span();
    if (m_type == FieldType::Blob && bytes.size() > kShareLimit)
        return storeBlob(bytes);
    Span *recent = nullptr;
    if (bytes.size() <= kShareLimit && sharesTexts()) {
        if (m_recent.empty())
            m_recent.resize(kRecentSlots);
        recent = &m_recent[slotOf(bytes)];
        // Both counters stop at kShareTrial.
        if (m_shareLookups < kShareTrial)
            ++m_shareLookups;
        if (recent->length == quint32(bytes.size())
            && sameShortBytes(m_bytes.constData() + recent->offset, bytes.data(), bytes.size())) {
            if (m_shareHits < kShareTrial)
                ++m_shareHits;
            return *recent;
        }
    }
    const Span s = keepBytes(bytes);
    // On a miss the newly kept span takes the slot, so the next identical text matches.
    if (recent)
        *recent = s;
    return s;
}

void TableColumn::appendTyped(const QVariant &v)
{
    if (!v.isValid()) {
        appendNull();
        return;
    }
    switch (m_type) {
    // Reading constData directly depends on holdsExactly having matched the metatype first;
    // appendTyped is only reached after that check.
    case FieldType::Integer: appendInteger(*static_cast<const int *>(v.constData())); break;
    case FieldType::Int64: appendInteger(*static_cast<const qlonglong *>(v.constData())); break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Bcd: appendReal(*static_cast<const double *>(v.constData())); break;
    case FieldType::Boolean: appendBoolean(*static_cast<const bool *>(v.constData())); break;
    case FieldType::Date: appendInteger(static_cast<const QDate *>(v.constData())->toJulianDay()); break;
    case FieldType::DateTime: appendDateTime(*static_cast<const QDateTime *>(v.constData())); break;
    case FieldType::Blob: appendBytes(*static_cast<const QByteArray *>(v.constData())); break;
    case FieldType::String: {
        const QString &text = *static_cast<const QString *>(v.constData());
        // Longer texts go through toUtf8. Shorter ones are encoded into a 768-byte stack buffer,
        // which is three bytes for each of up to 256 units.
        if (text.size() > kStackText) {
            appendBytes(text.toUtf8());
        } else {
            char utf8[kStackText * 3];
            appendBytes(QByteArrayView(utf8, encodeUtf8(text, utf8)));
        }
        break;
    }
    }
}

void TableColumn::append(const QVariant &v)
{
    if (!m_isVariant && !holdsExactly(v))
        toVariants();
    if (m_isVariant) {
        m_variants.append(v);
        ++m_size;
        return;
    }
    appendTyped(v);
}

void TableColumn::setValue(qsizetype row, const QVariant &v)
{
    Q_ASSERT(row >= 0 && row < m_size);
    if (!m_isVariant && !holdsExactly(v))
        toVariants();
    if (m_isVariant) {
        m_variants[row] = v;
        return;
    }
    // Append the value, then move it into place: one path for every type.
    appendTyped(v);
    const qsizetype last = m_size - 1;
    // If the appended value was the column's first null, the vector now exists and row takes its
    // true bit from the last slot.
    if (!m_nulls.empty()) {
        m_nulls[size_t(row)] = m_nulls[size_t(last)];
        m_nulls.pop_back();
    }
    switch (m_storage) {
    case Storage::Int32: m_int32s[row] = m_int32s.takeLast(); break;
    case Storage::Int64: m_int64s[row] = m_int64s.takeLast(); break;
    case Storage::Real: m_reals[row] = m_reals.takeLast(); break;
    case Storage::Flag: m_flags[row] = m_flags.takeLast(); break;
    case Storage::DateTime: m_dateTimes[row] = m_dateTimes.takeLast(); break;
    case Storage::Bytes: m_spans[row] = m_spans.takeLast(); break;
    }
    // Undoes the increment made by appendTyped.
    --m_size;
}

} // namespace ravel
