#pragma once
// The application port. Accepts on the main thread, decides with the
// registry whether a connection may stay (limits in all and per address),
// and hands it to the reader thread with the fewest connections; a
// connection beyond the limits, or taken while no descriptor was left, is
// closed at once with a short error reply.

#include "clientconnection.h"
#include "connectionlog.h"
#include "connectionregistry.h"
#include "listener.h"

#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <vector>

namespace ravel::server {

class ReaderThread;

class ConnectionHub : public QObject {
    Q_OBJECT
public:
    ConnectionHub(WorkerPool &pool, const CallHandler &handler, const ConnectionLimits &limits,
                  int readerThreads, QObject *parent = nullptr);
    ~ConnectionHub() override;

    // Every interface; port 0 takes any free port.
    bool listen(quint16 port) { return m_listener.listen(port); }
    quint16 serverPort() const { return m_listener.port(); }
    QString errorString() const { return m_listener.errorString(); }
    int connectionCount() const { return m_registry.count(); }

    // Graceful stop: accepts nothing more, closes the connections that wait
    // for their client, lets running calls send their replies. True when
    // every connection has ended and no call runs within graceMs.
    bool drain(int graceMs);
    // Ends the reader threads and whatever connection is left. Only once no
    // call runs.
    void stopReaders();

private:
    void admit(qintptr descriptor);
    void refuse(qintptr descriptor, const PeerAddress &peer, const QString &why);
    void acceptFailed(const QString &why);

    WorkerPool &m_pool;
    ConnectionRegistry m_registry;
    ConnectionLog m_log;
    ClientConnection::Services m_services;
    std::vector<std::unique_ptr<ReaderThread>> m_readers;
    Listener m_listener;
    quint64 m_nextId = 0;
    QTimer m_logFlush;
    QElapsedTimer m_lastAcceptFailureLog;
    int m_acceptFailures = 0;
};

} // namespace ravel::server
