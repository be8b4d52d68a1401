#include "sortkeys.h"

#include "cellformat.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <optional>
#include <utility>

namespace ravel {

namespace {

QCollator turkishCollator()
{
    QCollator c{QLocale(QLocale::Turkish, QLocale::Turkey)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

// Texts are sorted in runs of this many, then merged. A collation key
// takes about 100 bytes of heap: the keys of 200,000 texts held at once
// would grow the heap by 20 MB at every sort, and faulting in those fresh
// pages costs more than computing every key twice in memory the heap
// already has.
constexpr int kRunLength = 1024;

// The ranks of `count` texts (textOf(i) for i below count) in Turkish
// order: texts whose collation keys are equal share a rank.
template <typename TextOf>
std::vector<int> rankTexts(int count, TextOf textOf)
{
    std::vector<int> rankOf(size_t(count), 0);
    if (count == 0)
        return rankOf;
    const QCollator collator = turkishCollator();
    const auto keyOf = [&](int text) { return collator.sortKey(textOf(text)); };
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(std::min(count, kRunLength)));
    for (int start = 0; start < count; start += kRunLength) {
        const int end = std::min(count, start + kRunLength);
        keys.clear();
        for (int i = start; i < end; ++i)
            keys.push_back(keyOf(i));
        const auto keyAt = [&](int text) -> const QCollatorSortKey & { return keys[size_t(text - start)]; };
        std::sort(order.begin() + start, order.begin() + end,
                  [&](int a, int b) { return keyAt(a).compare(keyAt(b)) < 0; });
        if (end == count && start == 0) {   // a single run needs no merge
            for (int i = 0, rank = 0; i < count; ++i) {
                if (i > 0 && keyAt(order[size_t(i - 1)]).compare(keyAt(order[size_t(i)])) != 0)
                    ++rank;
                rankOf[size_t(order[size_t(i)])] = rank;
            }
            return rankOf;
        }
    }

    struct Head {
        QCollatorSortKey key;   // of order[next]
        int next;
        int end;
    };
    std::vector<Head> heads;
    for (int start = 0; start < count; start += kRunLength)
        heads.push_back({keyOf(order[size_t(start)]), start, std::min(count, start + kRunLength)});
    const auto later = [](const Head &a, const Head &b) { return a.key.compare(b.key) > 0; };
    std::make_heap(heads.begin(), heads.end(), later);
    std::optional<QCollatorSortKey> previous;
    int rank = -1;
    while (!heads.empty()) {
        std::pop_heap(heads.begin(), heads.end(), later);
        Head &head = heads.back();
        if (!previous || previous->compare(head.key) != 0)
            ++rank;
        rankOf[size_t(order[size_t(head.next)])] = rank;
        if (++head.next < head.end) {
            previous = std::exchange(head.key, keyOf(order[size_t(head.next)]));
            std::push_heap(heads.begin(), heads.end(), later);
        } else {
            previous = std::move(head.key);
            heads.pop_back();
        }
    }
    return rankOf;
}

// Numbers UTF-8 texts in the order they come, equal bytes the same number,
// without a string or an allocation per text: open addressing over the
// texts' hashes, the slots growing with the distinct texts.
class DistinctTexts {
public:
    int number(QByteArrayView text)
    {
        if ((m_texts.size() + 1) * 2 > m_slots.size())
            grow();
        const auto tag = quint32(qHash(text));
        const size_t mask = m_slots.size() - 1;
        for (size_t s = tag & mask;; s = (s + 1) & mask) {
            Slot &slot = m_slots[s];
            if (slot.number < 0) {
                slot = {tag, int(m_texts.size())};
                m_texts.push_back(text);
                return slot.number;
            }
            if (slot.tag == tag && sameBytes(m_texts[size_t(slot.number)], text))
                return slot.number;
        }
    }
    int count() const { return int(m_texts.size()); }
    QByteArrayView text(int number) const { return m_texts[size_t(number)]; }

private:
    struct Slot {
        quint32 tag = 0;   // the text's hash, also where its probe starts
        int number = -1;
    };
    static bool sameBytes(QByteArrayView a, QByteArrayView b)
    {
        return a.size() == b.size() && (a.data() == b.data() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
    }
    void grow()
    {
        std::vector<Slot> grown(std::max<size_t>(64, m_slots.size() * 2));
        const size_t mask = grown.size() - 1;
        for (const Slot &old : m_slots) {
            if (old.number < 0)
                continue;
            size_t s = old.tag & mask;
            while (grown[s].number >= 0)
                s = (s + 1) & mask;
            grown[s] = old;
        }
        m_slots = std::move(grown);
    }

    std::vector<Slot> m_slots;
    std::vector<QByteArrayView> m_texts;
};

// `out` holds the text of the UTF-8 bytes; ASCII, the common case, is
// widened into out's own buffer instead of a new string.
void setUtf8(QString &out, QByteArrayView bytes)
{
    const char *b = bytes.data();
    const qsizetype n = bytes.size();
    if (!std::all_of(b, b + n, [](char c) { return uchar(c) < 0x80; })) {
        out = QString::fromUtf8(bytes);
        return;
    }
    out.resize(n);
    QChar *d = out.data();
    for (qsizetype i = 0; i < n; ++i)
        d[i] = QLatin1Char(b[i]);
}

// A double's bits as an integer of the same order (-0 as 0).
quint64 orderedBits(double v)
{
    const auto bits = std::bit_cast<quint64>(v == 0 ? 0.0 : v);
    return bits >> 63 ? ~bits : bits | (quint64(1) << 63);
}

// A row with what it sorts by: its cell's kind first, then its value.
struct RowKey {
    quint64 key;
    quint32 kind;
    int row;
};

// Sorts by kind and key, ties in their order: a radix sort, one stable
// pass per byte in which the keys differ, so the cost grows with the rows
// and no faster, and the entries are read in sequence, never compared.
void radixSort(std::vector<RowKey> &entries)
{
    constexpr int kBytes = 9;   // the key's eight from the lowest, then the kind
    const auto byteAt = [](const RowKey &e, int b) { return b < 8 ? uint(e.key >> (8 * b)) & 0xffu : uint(e.kind); };
    if (entries.size() < 2)
        return;
    std::array<std::array<size_t, 256>, kBytes> counts{};
    for (const RowKey &e : entries)
        for (int b = 0; b < kBytes; ++b)
            ++counts[size_t(b)][byteAt(e, b)];
    std::vector<RowKey> moved;
    for (int b = 0; b < kBytes; ++b) {
        std::array<size_t, 256> &next = counts[size_t(b)];
        if (next[byteAt(entries.front(), b)] == entries.size())
            continue;   // the same byte everywhere
        size_t sum = 0;
        for (size_t &n : next)
            sum += std::exchange(n, sum);
        moved.resize(entries.size());
        for (const RowKey &e : entries)
            moved[next[byteAt(e, b)]++] = e;
        entries.swap(moved);
    }
}

} // namespace

SortKeys::SortKeys(const MemTable &table, int field, FieldType type, const QVector<int> &rows)
    : m_kinds(table.recordCount(), Kind::Empty), m_values(table.recordCount(), 0)
{
    const TableColumn &column = table.column(field);
    // Texts are first numbered in the order they come; the numbers become
    // ranks once the distinct texts are sorted.
    std::vector<int> rankOf;
    if (column.typed() && column.type() == FieldType::String && !IsNumericField(type))
        rankOf = keyTexts(column, rows);
    else if (column.typed() && IsNumericField(column.type()))
        keyNumbers(column, rows);
    else
        rankOf = keyVariants(table, field, type, rows);
    if (rankOf.empty())
        return;
    for (int r : rows)
        if (m_kinds[r] == Kind::Text)
            m_values[r] = quint64(rankOf[size_t(m_values[r])]);
}

std::vector<int> SortKeys::keyTexts(const TableColumn &column, const QVector<int> &rows)
{
    DistinctTexts distinct;
    for (int r : rows) {
        if (column.isNull(r))
            continue;
        m_kinds[r] = Kind::Text;
        m_values[r] = quint64(distinct.number(column.bytesAt(r)));
    }
    QString text;
    return rankTexts(distinct.count(), [&](int i) -> const QString & {
        setUtf8(text, distinct.text(i));
        return text;
    });
}

void SortKeys::keyNumbers(const TableColumn &column, const QVector<int> &rows)
{
    const bool integers = column.type() == FieldType::Integer || column.type() == FieldType::Int64;
    for (int r : rows) {
        if (column.isNull(r))
            continue;
        m_kinds[r] = Kind::Number;
        m_values[r] = orderedBits(integers ? double(column.integerAt(r)) : column.realAt(r));
    }
}

std::vector<int> SortKeys::keyVariants(const MemTable &table, int field, FieldType type, const QVector<int> &rows)
{
    QHash<QString, int> textIndex;
    QStringList texts;
    for (int r : rows) {
        const QVariant v = table.value(r, field);
        if (v.isNull() || !v.isValid())
            continue;
        m_kinds[r] = Kind::Number;
        bool asText = false;
        switch (v.typeId()) {
        case QMetaType::QDate: m_values[r] = orderedBits(double(v.toDate().toJulianDay())); continue;
        case QMetaType::QDateTime: m_values[r] = orderedBits(double(v.toDateTime().toMSecsSinceEpoch())); continue;
        case QMetaType::QString: asText = !IsNumericField(type); break;
        default: break;
        }
        if (!asText) {
            bool ok = false;
            const double number = v.toDouble(&ok);
            if (ok) {
                m_values[r] = orderedBits(number);
                continue;
            }
        }
        const QString text = v.toString();
        auto it = textIndex.constFind(text);
        if (it == textIndex.constEnd()) {
            it = textIndex.insert(text, int(texts.size()));
            texts.append(text);
        }
        m_kinds[r] = Kind::Text;
        m_values[r] = quint64(it.value());
    }
    return rankTexts(int(texts.size()), [&](int i) -> const QString & { return texts[i]; });
}

void SortKeys::sortRows(QVector<int> &rows, bool descending) const
{
    std::vector<RowKey> entries;
    entries.reserve(size_t(rows.size()));
    for (int r : std::as_const(rows)) {
        if (descending)
            entries.push_back({~m_values[r], quint32(Kind::Text) - quint32(m_kinds[r]), r});
        else
            entries.push_back({m_values[r], quint32(m_kinds[r]), r});
    }
    radixSort(entries);
    for (size_t i = 0; i < entries.size(); ++i)
        rows[qsizetype(i)] = entries[i].row;
}

} // namespace ravel
