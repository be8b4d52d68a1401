// A 10 MB byte stream through TServerMethods1Client (fake server, one
// connection per run: connect, handshake, call, chunked read) against a
// plain QTcpSocket moving the same 10 MB over loopback.

#include "benchsupport.h"
#include "fakeserver.h"
#include "service/largebuffers.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"
#include "service/streamreading.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cstdio>
#include <cstdlib>

using namespace ravel;
using ravel::test::FakeServer;

namespace {

// Size of the payload in bytes (10,485,760). The plain reader stops after exactly this many bytes,
// and the service run aborts unless the stream it reads back has this size.
constexpr qint64 kSize = 10LL * 1024 * 1024;

// Writes the payload to every accepted connection, then closes it.
class PlainServer {
public:
    // The server runs on its own thread because plainTransfer blocks the main thread in waitFor
    // calls, and the server still has to accept and write. The blocking queued call returns only
    // after listen, so m_port is set before port() is read.
    explicit PlainServer(const QByteArray &payload) : m_context(new QObject)
    {
        m_context->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(m_context, [this, payload] {
            auto *server = new QTcpServer(m_context);
            // Each accepted socket gets the whole payload, then disconnectFromHost, which closes
            // only once the pending data is written. The socket deletes itself once disconnected.
            QObject::connect(server, &QTcpServer::newConnection, m_context, [server, payload] {
                while (QTcpSocket *s = server->nextPendingConnection()) {
                    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                    s->write(payload);
                    s->disconnectFromHost();
                }
            });
            // Port 0 lets the system choose a free port; the chosen one is read back just below.
            server->listen(QHostAddress::LocalHost, 0);
            m_port = server->serverPort();
        }, Qt::BlockingQueuedConnection);
    }
    ~PlainServer()
    {
        // The QTcpServer and its sockets are children of m_context and live on its thread, so they
        // are deleted there. The thread is stopped before m_context, which has no parent, is
        // deleted.
        QMetaObject::invokeMethod(m_context, [this] { qDeleteAll(m_context->children()); },
                                  Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    QObject *m_context;
    quint16 m_port = 0;
};

void plainTransfer(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        std::abort();
    QByteArray received(kSize, Qt::Uninitialized);
    qint64 got = 0;
    // read returns 0 while nothing is buffered; then the loop waits for more data. An error or 5 s
    // of silence aborts the run instead of timing a broken transfer.
    while (got < kSize) {
        const qint64 n = socket.read(received.data() + got, kSize - got);
        if (n < 0)
            std::abort();
        got += n;
        if (got < kSize && n == 0 && !socket.waitForReadyRead(5000))
            std::abort();
    }
}

// Every run opens a new connection, so the handshake is part of the measured time. The client is
// destroyed at the end of the inner block, before the connection is closed.
void serviceTransfer(FakeServer &server)
{
    ServiceConnection connection;
    server.configure(connection);
    connection.Open();
    {
        TServerMethods1Client client(connection);
        qint64 size = 0;
        QIODevice *stream = client.BannerResimVer(size);
        // The stream is read up to the size BannerResimVer announced. An empty result or a size
        // other than kSize aborts the run.
        const std::optional<QByteArray> bytes = ReadAnnouncedStream(stream, size);
        if (!bytes || bytes->size() != kSize)
            std::abort();
    }
    connection.Close();
}

} // namespace

int main(int argc, char **argv)
{
    KeepLargeFrameBuffers();   // as ravel-b2b and ravel-call run
    QCoreApplication app(argc, argv);
    QByteArray payload(kSize, Qt::Uninitialized);
    // The bytes vary along the payload rather than repeating one value. For example, i = 2 gives
    // 262, stored as the char 6.
    for (qint64 i = 0; i < kSize; ++i)
        payload[i] = char(i * 131 + (i >> 11));

    FakeServer fake;
    // BannerResimVer is answered with the payload as a stream announced at kSize bytes, once per
    // call.
    fake.script("BannerResimVer", {FakeServer::Answer::stream(payload, kSize)});
    PlainServer plain(payload);

    // Alternating runs, so that both see the same state of the machine.
    const auto [plainMs, serviceMs] = bench::pairedMediansMs(
        61, [&] { plainTransfer(plain.port()); }, [&] { serviceTransfer(fake); });
    std::printf("payload: %lld bytes, one connection per run\n", static_cast<long long>(kSize));
    bench::report("TServerMethods1Client stream", serviceMs, "plain QTcpSocket", plainMs, 1.5);
    return 0;
}
