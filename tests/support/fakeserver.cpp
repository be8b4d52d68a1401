/*
 * Runs a loopback TCP server on a thread of its own that speaks the framed protocol. Each accepted
 * socket gets a Peer whose splitter cuts incoming bytes into frame bodies. The first body is
 * decoded as a Hello and every later one as a call, and each call is answered from a per-method
 * list of pre-encoded Answers. Tests set scripts and faults, and read the recorded connections,
 * hellos and requests, from their own thread, so every field both threads touch is used under
 * m_mutex. The listener and the sockets are created and deleted on the server thread through
 * blocking invocations.
 */
#include "fakeserver.h"

#include "service/frame.h"
#include "service/serviceconnection.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

namespace ravel::test {

// Kept alive by the readyRead lambda that captures it, so it lasts as long as its socket's
// connection. number is the 1-based accept count, and greeted turns true once a Hello was
// accepted.
struct FakeServer::Peer {
    int number = 0;
    QTcpSocket *socket = nullptr;
    FrameSplitter splitter;
    bool greeted = false;
};

namespace {

// Sends a 4-byte big-endian length and then the body, for example 00 00 01 2C before a 300-byte
// body.
void sendFrame(QTcpSocket &socket, const QByteArray &body)
{
    // Header and body separately: no copy of a large body.
    char header[4];
    qToBigEndian<quint32>(quint32(body.size()), reinterpret_cast<uchar *>(header));
    socket.write(header, sizeof header);
    socket.write(body);
}

// The reply is encoded once, when the script is built, so every replay of this Answer sends the
// same bytes.
FakeServer::Answer frameAnswer(const Reply &reply)
{
    FakeServer::Answer a;
    a.body = encodeReply(reply);
    return a;
}

} // namespace

FakeServer::Answer FakeServer::Answer::reply(const WireValue &result, const QList<WireValue> &outs)
{
    Reply r;
    r.out = outs;
    r.result = result;
    return frameAnswer(r);
}

FakeServer::Answer FakeServer::Answer::serverError(const QString &message)
{
    Reply r;
    r.ok = false;
    r.error = message;
    return frameAnswer(r);
}

// The announced size travels as the only out parameter and need not equal bytes.size().
FakeServer::Answer FakeServer::Answer::stream(const QByteArray &bytes, qint64 announcedSize)
{
    return reply(WireValue::stream(bytes), {WireValue::int64(announcedSize)});
}

// The bytes are not encoded, so the client gets exactly these bytes inside a correct length frame.
FakeServer::Answer FakeServer::Answer::malformed(const QByteArray &garbage)
{
    Answer a;
    a.body = garbage;
    return a;
}

FakeServer::Answer FakeServer::Answer::closeMidCall()
{
    Answer a;
    a.kind = Kind::CloseMidCall;
    return a;
}

FakeServer::Answer FakeServer::Answer::silent()
{
    Answer a;
    a.kind = Kind::Silent;
    return a;
}

// The listener must be created on m_thread so that its signals and accept() run there. The
// blocking invocation makes the constructor wait until listen() has returned, so m_port is final
// before the check below. Port 0 lets the system pick a free port.
FakeServer::FakeServer()
    : m_thread(std::make_unique<QThread>()), m_context(new QObject)
{
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    QMetaObject::invokeMethod(m_context, [this] {
        m_server = new QTcpServer(m_context);
        QObject::connect(m_server, &QTcpServer::newConnection, m_context, [this] { accept(); });
        if (m_server->listen(QHostAddress::LocalHost, 0))
            m_port = m_server->serverPort();
    }, Qt::BlockingQueuedConnection);
    if (m_port == 0)
        qFatal("FakeServer: cannot listen on 127.0.0.1");
}

// Order matters: children are deleted on their thread, then the thread is stopped, and only then
// is the context deleted from here.
FakeServer::~FakeServer()
{
    // Sockets and the listener are children of the context: end them on their thread.
    QMetaObject::invokeMethod(m_context, [this] {
        qDeleteAll(m_context->children());
    }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_context;
}

void FakeServer::configure(ServiceConnection &connection) const
{
    connection.setHostName(QStringLiteral("127.0.0.1"));
    connection.setPort(m_port);
}

// m_connections never resets, so this counts from the first connection accepted since
// construction.
void FakeServer::closeFirstConnections(int n)
{
    QMutexLocker lock(&m_mutex);
    m_closeFirst = n;
}

void FakeServer::rejectHello(const QString &message)
{
    QMutexLocker lock(&m_mutex);
    m_helloError = message;
}

// Replaces any earlier script for the same method.
void FakeServer::script(const QString &method, const QList<Answer> &answers)
{
    QMutexLocker lock(&m_mutex);
    m_scripts.insert(method, answers);
}

int FakeServer::connectionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

QList<Hello> FakeServer::hellos() const
{
    QMutexLocker lock(&m_mutex);
    return m_hellos;
}

QList<FakeServer::Request> FakeServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

// requests() copies the list under the lock, and the filtering runs on that copy without holding
// it.
QList<FakeServer::Request> FakeServer::requestsFor(const QString &method) const
{
    QList<Request> out;
    for (const Request &r : requests())
        if (r.method == method)
            out.append(r);
    return out;
}

// The probe is closed before the port is returned, so another process may take the port in
// between.
quint16 FakeServer::unusedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("FakeServer: cannot find a free port");
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The loop drains every pending connection, because one newConnection signal can stand for
// several. Reparenting to m_context lets the destructor delete the socket on this thread. Dropped
// sockets still take a number, so after closeFirstConnections(2) the first socket served is number
// 3.
void FakeServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(m_context);
        int number;
        bool drop;
        {
            QMutexLocker lock(&m_mutex);
            number = ++m_connections;
            drop = number <= m_closeFirst;
        }
        if (drop) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto peer = std::make_shared<Peer>();
        peer->number = number;
        peer->socket = socket;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(socket, &QTcpSocket::readyRead, m_context, [this, peer] { receive(peer); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// One read may hold several frames, or only part of one; the splitter keeps any partial frame
// until more bytes come. The state check stops answering the rest of a read once a handler has
// aborted or disconnected the socket. A splitter failure aborts the connection.
void FakeServer::receive(const std::shared_ptr<Peer> &peer)
{
    peer->splitter.feed(peer->socket->readAll());
    while (std::optional<QByteArray> body = peer->splitter.next()) {
        if (peer->socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (peer->greeted)
            handleCall(*peer, *body);
        else
            handleHello(*peer, *body);
    }
    if (peer->splitter.failed())
        peer->socket->abort();
}

// An undecodable Hello aborts the connection without a reply. A refused Hello is still recorded.
// disconnectFromHost, unlike abort, lets the written refusal flush before the socket closes.
void FakeServer::handleHello(Peer &peer, const QByteArray &body)
{
    Hello hello;
    try {
        hello = decodeHello(body);
    } catch (const ProtocolError &) {
        peer.socket->abort();
        return;
    }
    QString refusal;
    {
        QMutexLocker lock(&m_mutex);
        m_hellos.append(hello);
        refusal = m_helloError;
    }
    Reply answer;
    if (!refusal.isEmpty()) {
        answer.ok = false;
        answer.error = refusal;
    }
    sendFrame(*peer.socket, encodeReply(answer));
    if (refusal.isEmpty())
        peer.greeted = true;
    else
        peer.socket->disconnectFromHost();
}

// The request is recorded before it is answered, so Silent and CloseMidCall calls still show up in
// requests(). method is commandText with a leading kCommandPrefix removed, so prefix + "Search"
// becomes "Search".
void FakeServer::handleCall(Peer &peer, const QByteArray &body)
{
    CallRequest call;
    try {
        call = decodeCall(body);
    } catch (const ProtocolError &) {
        peer.socket->abort();
        return;
    }
    Request request;
    request.connection = peer.number;
    request.commandType = call.commandType;
    request.commandText = call.commandText;
    request.method = call.commandText.startsWith(QLatin1String(kCommandPrefix))
                         ? call.commandText.mid(qsizetype(qstrlen(kCommandPrefix)))
                         : call.commandText;
    request.params = call.params;
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
    }
    const Answer answer = nextAnswer(request.method);
    switch (answer.kind) {
    case Answer::Kind::Frame:
        sendFrame(*peer.socket, answer.body);
        break;
    case Answer::Kind::CloseMidCall:
        peer.socket->abort();
        break;
    case Answer::Kind::Silent:
        break;
    }
}

// While more than one answer remains, the first is taken; the last one stays and repeats. For
// example, the script [A, B] answers A, B, B and so on. A missing or empty script yields a server
// error that names the method.
FakeServer::Answer FakeServer::nextAnswer(const QString &method)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_scripts.find(method);
    if (it == m_scripts.end() || it->isEmpty())
        return Answer::serverError(QStringLiteral("FakeServer: no answer scripted for %1").arg(method));
    return it->size() > 1 ? it->takeFirst() : it->first();
}

} // namespace ravel::test
