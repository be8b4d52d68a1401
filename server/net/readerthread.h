#pragma once
// A thread with its own event loop that owns a share of the connections:
// their sockets, timers and replies. The listener hands it accepted
// sockets; every call into it from another thread is queued onto it.

#include "clientconnection.h"

#include <QHash>
#include <QThread>
#include <atomic>

namespace ravel::server {

class ReaderThread {
public:
    ReaderThread(const ClientConnection::Services &services, int index);
    ~ReaderThread();
    ReaderThread(const ReaderThread &) = delete;
    ReaderThread &operator=(const ReaderThread &) = delete;

    int connectionCount() const { return m_count.load(); }

    void adopt(qintptr descriptor, quint64 id, const PeerAddress &peer);
    // Ends one connection to make room (see ConnectionRegistry).
    void evict(quint64 id);
    // Ends every connection as soon as its running call has answered.
    void closeAll();
    // Deletes what is left on the reader's own thread and ends it. Only
    // when no call runs any more. Blocks; safe to call twice.
    void stop();

private:
    void forget(quint64 id);

    const ClientConnection::Services &m_services;
    QThread m_thread;
    QObject *m_home = nullptr;   // lives on m_thread: the target of queued calls
    QHash<quint64, ClientConnection *> m_connections;   // used on m_thread only
    std::atomic<int> m_count{0};
};

} // namespace ravel::server
