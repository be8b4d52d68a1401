#include "appserver.h"

#include <memory>
#include <sys/socket.h>

namespace ravel::server {

AppServer::AppServer(StorageProvider &storage, MethodDispatcher dispatcher, ConnectionLimits limits,
                     QObject *parent)
    : QTcpServer(parent), m_storage(storage), m_dispatcher(std::move(dispatcher)), m_limits(limits)
{
    m_pool.setMaxThreadCount(kMaxConcurrentConnections);
    // Connection threads block on their sockets; keep idle ones briefly only.
    m_pool.setExpiryTimeout(30 * 1000);
}

AppServer::~AppServer()
{
    shutdown();
}

void AppServer::shutdown()
{
    close();
    {
        // Closing the read side wakes a worker that waits for the next
        // request (it sees the end of the stream) but still lets a running
        // call write its reply.
        QMutexLocker lock(&m_activeMutex);
        for (auto it = m_active.cbegin(); it != m_active.cend(); ++it)
            ::shutdown(int(it.key()), SHUT_RD);
    }
    m_pool.waitForDone();
}

void AppServer::incomingConnection(qintptr socketDescriptor)
{
    {
        QMutexLocker lock(&m_activeMutex);
        ++m_active[socketDescriptor];
    }
    auto worker = std::make_shared<ConnectionWorker>(socketDescriptor, m_storage, m_dispatcher, m_limits);
    m_pool.start([this, worker, socketDescriptor] {
        worker->run();
        forget(socketDescriptor);
    });
}

void AppServer::forget(qintptr socketDescriptor)
{
    // The descriptor may already serve a newer connection (the number is
    // reused once the socket is closed); counting keeps that one known.
    QMutexLocker lock(&m_activeMutex);
    auto it = m_active.find(socketDescriptor);
    if (it != m_active.end() && --it.value() <= 0)
        m_active.erase(it);
}

} // namespace ravel::server
