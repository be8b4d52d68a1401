#pragma once
// Serves one client connection on a pool thread: reads frames with the
// blocking helpers, hands them to a ClientSession and writes the replies.
// The socket, the storage connection and the session live on that thread.

#include "methoddispatcher.h"
#include "storage.h"

#include <QRunnable>

namespace ravel::server {

struct ConnectionLimits {
    int idleTimeoutMs = 300 * 1000;              // silence before a connection is dropped
    qint64 maxRequestFrame = 16LL * 1024 * 1024;  // larger requests are refused unread
    int writeTimeoutMs = 60 * 1000;
};

class ConnectionWorker : public QRunnable {
public:
    ConnectionWorker(qintptr socketDescriptor, StorageProvider &storage,
                     const MethodDispatcher &dispatcher, const ConnectionLimits &limits);
    void run() override;

private:
    qintptr m_descriptor;
    StorageProvider &m_storage;
    const MethodDispatcher &m_dispatcher;
    ConnectionLimits m_limits;
};

} // namespace ravel::server
