#pragma once
// Values kept under random keys for a while, at most a fixed number of them
// (the oldest go first): the one-time tokens of the payment form and the
// confirmations its redirect shows.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QQueue>
#include <QRandomGenerator>
#include <QString>
#include <optional>

namespace ravel::server {

template <typename T>
class OneTimeStore {
public:
    OneTimeStore(int capacity, qint64 lifetimeMs) : m_capacity(capacity), m_lifetimeMs(lifetimeMs) {}

    QString put(const T &value)
    {
        while (m_order.size() >= m_capacity)
            m_entries.remove(m_order.dequeue());
        QByteArray bytes(16, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        const QString key = QString::fromLatin1(bytes.toHex());
        m_entries.insert(key, {value, QDeadlineTimer(m_lifetimeMs)});
        m_order.enqueue(key);
        return key;
    }

    std::optional<T> peek(const QString &key) const
    {
        const auto it = m_entries.constFind(key);
        if (it == m_entries.constEnd() || it->expiry.hasExpired())
            return std::nullopt;
        return it->value;
    }

    // The value, once: a second take of the same key finds nothing.
    std::optional<T> take(const QString &key)
    {
        std::optional<T> value = peek(key);
        m_entries.remove(key);
        return value;
    }

private:
    struct Entry {
        T value;
        QDeadlineTimer expiry;
    };
    int m_capacity;
    qint64 m_lifetimeMs;
    QHash<QString, Entry> m_entries;
    QQueue<QString> m_order;   // may name keys already taken
};

} // namespace ravel::server
