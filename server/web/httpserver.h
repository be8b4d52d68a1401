#pragma once
// The listener of the demo web host: a connection budget of its own, so
// that however many clients it has it leaves descriptors to the rest of
// the process. A connection beyond the budget gets "503" and is closed at
// once; an accept error (out of descriptors) pauses accepting briefly
// instead of for good.

#include "httpconnection.h"

#include <QTcpServer>

namespace ravel::server {

class HttpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit HttpServer(HttpConnection::Handler handler, QObject *parent = nullptr);

    void setLimits(const HttpLimits &limits) { m_limits = limits; }
    void setMaxConnections(int connections) { m_maxConnections = std::max(1, connections); }
    int maxConnections() const { return m_maxConnections; }
    int connectionCount() const { return m_connections; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    HttpConnection::Handler m_handler;
    HttpLimits m_limits;
    int m_maxConnections = 256;
    int m_connections = 0;
};

} // namespace ravel::server
