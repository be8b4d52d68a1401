#pragma once
// The listener: accepts connections and serves each on a pool thread of its
// own, so that a slow or silent client never holds up the others.

#include "connectionworker.h"
#include "methoddispatcher.h"
#include "storage.h"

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

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    StorageProvider &m_storage;
    MethodDispatcher m_dispatcher;
    ConnectionLimits m_limits;
    QThreadPool m_pool;
};

} // namespace ravel::server
