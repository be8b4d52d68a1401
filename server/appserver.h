#pragma once
// The listener: accepts connections and serves each on a pool thread of its
// own, so that a slow or silent client never holds up the others.

#include "connectionworker.h"
#include "methoddispatcher.h"
#include "storage.h"

#include <QHash>
#include <QMutex>
#include <QTcpServer>
#include <QThreadPool>

namespace ravel::server {

class AppServer : public QTcpServer {
    Q_OBJECT
public:
    // Connections beyond this many at once wait for a free thread.
    static constexpr int kMaxConcurrentConnections = 512;

    AppServer(StorageProvider &storage, MethodDispatcher dispatcher, ConnectionLimits limits,
              QObject *parent = nullptr);
    ~AppServer() override;

    // Graceful stop: accept nothing more, let every call that is running
    // finish and send its reply, end the connections, wait for their
    // threads. Safe to call twice.
    void shutdown();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void forget(qintptr socketDescriptor);

    QMutex m_activeMutex;
    QHash<qintptr, int> m_active;   // open connections by socket descriptor
    StorageProvider &m_storage;
    MethodDispatcher m_dispatcher;
    ConnectionLimits m_limits;
    QThreadPool m_pool;
};

} // namespace ravel::server
