#pragma once
// Counts the open application connections, in all and per peer address,
// and decides at accept whether a new one may stay. When the server is
// full, the oldest connection that has not logged in is closed to make room
// (a flood of idle sockets then cannot lock out a dealer who logs in);
// when there is none, the newcomer is refused. Thread-safe: the listener
// admits, the reader threads report logins and ends.

#include <QHash>
#include <QMutex>
#include <QString>
#include <list>

namespace ravel::server {

class ConnectionRegistry {
public:
    // Room made by eviction that has not been released yet; beyond this
    // many at once newcomers are refused instead.
    static constexpr int kMaxPendingEvictions = 64;

    enum class Verdict { Admitted, ServerFull, AddressFull };
    struct Admission {
        Verdict verdict = Verdict::Admitted;
        quint64 evictId = 0;    // a connection to close for room; 0: none
        int evictReader = -1;   // the reader thread that owns it
    };

    ConnectionRegistry(int maxConnections, int maxPerAddress);

    // id: unique per connection; reader: the thread that will serve it.
    Admission admit(quint64 id, const QString &addressKey, int reader);
    // A logged-in connection is never evicted.
    void setAuthenticated(quint64 id);
    void release(quint64 id);

    int count() const;
    int maxConnections() const { return m_max; }
    int maxPerAddress() const { return m_maxPerAddress; }

private:
    struct Entry {
        QString addressKey;
        int reader = -1;
        bool evictable = true;
        bool evicted = false;
        std::list<quint64>::iterator order;
    };

    mutable QMutex m_mutex;
    const int m_max;
    const int m_maxPerAddress;
    QHash<quint64, Entry> m_entries;
    QHash<QString, int> m_perAddress;
    std::list<quint64> m_evictable;   // not logged in, oldest first
    int m_pendingEvictions = 0;
};

} // namespace ravel::server
