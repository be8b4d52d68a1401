#include "httpconnection.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace ravel::server {

namespace {

// A client that sends requests but does not read the answers stops being
// read once this much waits to be sent.
constexpr qint64 kMaxUnsentBytes = 256 * 1024;
// After a final answer the rest of what the client sends is read and dropped
// for a while (so that its close does not reset the answer away), within
// these bounds.
constexpr int kLingerMs = 2000;
constexpr qint64 kMaxLingerBytes = 1024 * 1024;

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, const HttpLimits &limits, Handler handler, QObject *parent)
    : QObject(parent), m_socket(socket), m_limits(limits), m_handler(std::move(handler))
{
    m_socket->setParent(this);
    // Qt reads ahead of us no further than this; the kernel and TCP hold the rest.
    m_socket->setReadBufferSize(std::max<qint64>(m_limits.maxHeaderBytes, 64 * 1024));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpConnection::timedOut);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        if (m_state == State::Reading)
            readRequests();
        else if (m_state == State::Draining)
            drain();
    });
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_state == State::Ending) {
            endWhenWritten();
        } else if (m_state == State::Reading) {
            if (!m_inRequest)
                m_timer.start(m_limits.idleTimeoutMs);   // the client is reading: not idle
            readRequests();
        }
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::finish);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpConnection::finish);
    m_timer.start(m_limits.idleTimeoutMs);
}

void HttpConnection::readRequests()
{
    while (m_state == State::Reading && m_socket->bytesToWrite() < kMaxUnsentBytes) {
        if (m_request) {
            // The body, within the body limit, is kept for the page.
            const qint64 buffered = std::min<qint64>(m_bodyLeft, m_buffer.size());
            m_request->body += m_buffer.left(buffered);
            m_buffer.remove(0, buffered);
            m_bodyLeft -= buffered;
            if (m_bodyLeft > 0) {
                const QByteArray more = m_socket->read(m_bodyLeft);
                if (more.isEmpty())
                    return;
                m_request->body += more;
                m_bodyLeft -= more.size();
                continue;
            }
            const HttpRequest request = *std::exchange(m_request, std::nullopt);
            answer(m_handler(request), request.method != "HEAD", !request.keepAlive);
            continue;
        }
        if (!readHead())
            return;
    }
}

// Reads toward the next request head; true when it was read (m_request set)
// or answered, false when more bytes are needed.
bool HttpConnection::readHead()
{
    const qsizetype room = m_limits.maxHeaderBytes + 4 - m_buffer.size();
    if (room > 0)
        m_buffer += m_socket->read(room);
    // Blank lines between requests are allowed and ignored.
    qsizetype blank = 0;
    while (m_buffer.mid(blank, 2) == "\r\n")
        blank += 2;
    m_buffer.remove(0, blank);
    if (m_buffer.isEmpty())
        return false;
    if (!m_inRequest) {
        m_inRequest = true;
        m_timer.start(m_limits.requestTimeoutMs);
    }
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0 || end + 4 > m_limits.maxHeaderBytes) {
        if (m_buffer.size() >= m_limits.maxHeaderBytes) {
            refuse(431);
            return true;
        }
        return m_socket->bytesAvailable() > 0 && room > 0;
    }
    const ParsedHead parsed = parseRequestHead(m_buffer.left(end));
    m_buffer.remove(0, end + 4);
    if (!parsed.request)
        refuse(parsed.errorStatus);
    else if (parsed.request->chunked)
        refuse(411);
    else if (parsed.request->contentLength > m_limits.maxBodyBytes)
        refuse(413);
    else {
        m_request = parsed.request;
        m_bodyLeft = m_request->contentLength;
    }
    return true;
}

void HttpConnection::answer(const HttpResponse &response, bool withBody, bool close)
{
    m_socket->write(serializeResponse(response, withBody, close));
    m_inRequest = false;
    if (close) {
        m_state = State::Ending;
        m_timer.start(kLingerMs);
        endWhenWritten();
    } else {
        m_timer.start(m_limits.idleTimeoutMs);
    }
}

// An answer after which the connection cannot go on: what the client sends
// further is not read as requests.
void HttpConnection::refuse(int status)
{
    answer(errorResponse(status), true, true);
}

void HttpConnection::endWhenWritten()
{
    if (m_socket->bytesToWrite() > 0)
        return;
    // Our side is done; the client sees the end of the answer and closes.
    ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    m_state = State::Draining;
    m_buffer.clear();
    drain();
}

void HttpConnection::drain()
{
    while (m_socket->bytesAvailable() > 0 && m_drained <= kMaxLingerBytes)
        m_drained += std::max<qint64>(1, m_socket->skip(m_socket->bytesAvailable()));
    if (m_drained > kMaxLingerBytes)
        finish();
}

void HttpConnection::timedOut()
{
    if (m_state == State::Reading && m_inRequest)
        refuse(408);
    else
        finish();
}

void HttpConnection::finish()
{
    if (m_state == State::Done)
        return;
    m_state = State::Done;
    m_timer.stop();
    m_socket->disconnect(this);
    m_socket->abort();
    emit finished();
}

} // namespace ravel::server
