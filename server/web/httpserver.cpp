/*
 * Accepts TCP connections and hands each to an HttpConnection that shares the server's limits and
 * handler. It counts live connections, so a connection past the maximum is answered with 503 and
 * closed. The count drops when a connection emits finished, which also schedules that connection's
 * deletion.
 */
#include "httpserver.h"

#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

namespace ravel::server {

namespace {

constexpr int kAcceptRetryMs = 200;

} // namespace

HttpServer::HttpServer(HttpConnection::Handler handler, QObject *parent)
    : QTcpServer(parent), m_handler(std::move(handler))
{
    // QTcpServer stops accepting for good after an error such as running out
    // of descriptors; try again shortly instead.
    connect(this, &QTcpServer::acceptError, this, [this] {
        // Each accept error schedules one resume 200 ms later, which is skipped if the server has
        // stopped listening in the meantime.
        QTimer::singleShot(kAcceptRetryMs, this, [this] {
            if (isListening())
                resumeAccepting();
        });
    });
}

void HttpServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QTcpSocket;
    // When the socket cannot adopt the descriptor, the descriptor is closed here directly.
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        ::close(int(socketDescriptor));
        return;
    }
    if (m_connections >= m_maxConnections) {
        // The 503 is written and flushed before the socket is deleted, and this refused connection
        // never enters the count.
        socket->write(serializeResponse(errorResponse(503), true, true));
        socket->flush();
        delete socket;   // closes it
        return;
    }
    ++m_connections;
    auto *connection = new HttpConnection(socket, m_limits, m_handler, this);
    connect(connection, &HttpConnection::finished, this, [this, connection] {
        --m_connections;
        connection->deleteLater();
    });
}

} // namespace ravel::server
