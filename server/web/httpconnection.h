#pragma once
// One connection of the demo web host, on its listener's thread. Request
// heads are read up to a size limit, bodies past a limit are refused unread
// (bodies within it are read and handed to the page), requests are
// answered in turn, and a connection that stays silent or takes too long
// over one request is ended. Memory per connection stays within the head
// limit and the body limit whatever the client sends.

#include "httpmessage.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QTcpSocket;

namespace ravel::server {

struct HttpLimits {
    int maxHeaderBytes = 16 * 1024;
    qint64 maxBodyBytes = 16 * 1024;   // the pages' forms take far less
    int idleTimeoutMs = 30 * 1000;      // silence between requests
    int requestTimeoutMs = 10 * 1000;   // from a request's first byte to its last
};

class HttpConnection : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    // Takes over the connected socket.
    HttpConnection(QTcpSocket *socket, const HttpLimits &limits, Handler handler, QObject *parent = nullptr);

signals:
    // Emitted once when the connection is over; the owner deletes it later.
    void finished();

private:
    enum class State { Reading, Ending, Draining, Done };

    void readRequests();
    bool readHead();
    void answer(const HttpResponse &response, bool withBody, bool close);
    void refuse(int status);
    void endWhenWritten();
    void drain();
    void timedOut();
    void finish();

    QTcpSocket *m_socket;
    HttpLimits m_limits;
    Handler m_handler;
    State m_state = State::Reading;
    QTimer m_timer;
    QByteArray m_buffer;                  // bytes of the next request head
    bool m_inRequest = false;             // a request has begun and is not answered
    std::optional<HttpRequest> m_request; // head read, body still being dropped
    qint64 m_bodyLeft = 0;
    qint64 m_drained = 0;
};

} // namespace ravel::server
