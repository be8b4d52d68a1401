#include "appserver.h"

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
    close();
    m_pool.waitForDone();
}

void AppServer::incomingConnection(qintptr socketDescriptor)
{
    m_pool.start(new ConnectionWorker(socketDescriptor, m_storage, m_dispatcher, m_limits));
}

} // namespace ravel::server
