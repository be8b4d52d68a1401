#include "sortkeys.h"

#include "cellformat.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <algorithm>

namespace ravel {

namespace {
QCollator turkishCollator()
{
    QCollator c{QLocale(QLocale::Turkish, QLocale::Turkey)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}
} // namespace

SortKeys::SortKeys(const MemTable &table, int field, FieldType type, const QVector<int> &rows)
    : m_keys(table.recordCount())
{
    // Texts are first numbered in the order they come; the numbers become
    // ranks once the distinct texts are sorted.
    QHash<QString, int> textIndex;
    QStringList texts;
    for (int r : rows) {
        const QVariant v = table.value(r, field);
        Key &k = m_keys[r];
        if (v.isNull() || !v.isValid())
            continue;
        k.kind = Kind::Number;
        bool asText = false;
        switch (v.typeId()) {
        case QMetaType::QDate: k.number = double(v.toDate().toJulianDay()); continue;
        case QMetaType::QDateTime: k.number = double(v.toDateTime().toMSecsSinceEpoch()); continue;
        case QMetaType::QString: asText = !IsNumericField(type); break;
        default: break;
        }
        if (!asText) {
            bool ok = false;
            k.number = v.toDouble(&ok);
            if (ok)
                continue;
        }
        const QString text = v.toString();
        auto it = textIndex.constFind(text);
        if (it == textIndex.constEnd()) {
            it = textIndex.insert(text, int(texts.size()));
            texts.append(text);
        }
        k.kind = Kind::Text;
        k.rank = it.value();
    }
    if (texts.isEmpty())
        return;

    const QCollator collator = turkishCollator();
    std::vector<QCollatorSortKey> collationKeys;
    collationKeys.reserve(size_t(texts.size()));
    for (const QString &t : std::as_const(texts))
        collationKeys.push_back(collator.sortKey(t));
    QVector<int> order(texts.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return collationKeys[size_t(a)].compare(collationKeys[size_t(b)]) < 0; });
    QVector<int> rankOf(texts.size());
    int rank = 0;
    for (int i = 0; i < order.size(); ++i) {
        if (i > 0 && collationKeys[size_t(order[i - 1])].compare(collationKeys[size_t(order[i])]) != 0)
            ++rank;
        rankOf[order[i]] = rank;
    }
    for (int r : rows)
        if (m_keys[r].kind == Kind::Text)
            m_keys[r].rank = rankOf[m_keys[r].rank];
}

void SortKeys::sortRows(QVector<int> &rows, bool descending) const
{
    struct Entry {
        Key key;
        int row;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(rows.size()));
    for (int r : std::as_const(rows))
        entries.push_back({m_keys[r], r});
    std::stable_sort(entries.begin(), entries.end(), [descending](const Entry &a, const Entry &b) {
        const int c = compareKeys(a.key, b.key);
        return descending ? c > 0 : c < 0;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        rows[qsizetype(i)] = entries[i].row;
}

} // namespace ravel
