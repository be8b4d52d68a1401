// The web host's time limits, connection budget and recovery from running
// out of descriptors, in-process with short limits (the server's own are
// 30 s of silence, 10 s per request and 256 connections).

#include "server/web/webhost.h"

#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <sys/resource.h>

using namespace ravel::server;

namespace {

constexpr int kBudget = 3;

HttpLimits shortLimits()
{
    HttpLimits limits;
    limits.idleTimeoutMs = 300;
    limits.requestTimeoutMs = 600;
    return limits;
}

const QByteArray kGet = QByteArrayLiteral("GET / HTTP/1.1\r\nHost: a\r\n\r\n");

// The host and the sockets share this thread: every wait serves events.
class Client {
public:
    explicit Client(quint16 port) { socket.connectToHost(QHostAddress::LocalHost, port); }
    bool connected() { return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 3000); }
    bool closedWithin(int ms)
    {
        return QTest::qWaitFor([&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, ms);
    }
    // Waits for a response to begin and returns its status code, 0 for none.
    int status(int ms = 3000)
    {
        const bool ended = QTest::qWaitFor([&] {
            received += socket.readAll();
            return received.contains("\r\n\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
        }, ms);
        const int code = ended && received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0;
        received.clear();
        return code;
    }

    QTcpSocket socket;
    QByteArray received;
};

} // namespace

class TestServerWebHost : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WebHost> m_host;
    quint16 m_port = 0;

private slots:
    void init()
    {
        m_host = std::make_unique<WebHost>(kBudget);
        m_host->setLimits(shortLimits());
        m_port = m_host->listen(QHostAddress::LocalHost, 0);
        QVERIFY2(m_port != 0, qPrintable(m_host->errorString()));
    }

    void cleanup() { m_host.reset(); }

    void silentConnectionIsClosed()
    {
        Client c(m_port);
        QVERIFY(c.connected());
        QVERIFY(c.closedWithin(3000));
        QVERIFY(QTest::qWaitFor([&] { return m_host->connectionCount() == 0; }, 1000));
    }

    // Only silence counts: a client that asks again within the idle time stays.
    void answersKeepTheConnectionOpen()
    {
        Client c(m_port);
        QVERIFY(c.connected());
        for (int i = 0; i < 5; ++i) {
            c.socket.write(kGet);
            QCOMPARE(c.status(), 200);
            QTest::qWait(150);
        }
        QCOMPARE(c.socket.state(), QAbstractSocket::ConnectedState);
        QVERIFY(c.closedWithin(3000));
    }

    // Bytes trickling in do not keep a request alive past its time.
    void slowRequestGets408()
    {
        Client c(m_port);
        QVERIFY(c.connected());
        c.socket.write("GET / HTTP/1.1\r\nHost: a\r\n");
        bool closed = false;
        for (int i = 0; i < 30 && !closed; ++i) {
            if (c.socket.state() == QAbstractSocket::ConnectedState)
                c.socket.write("X-More: 1\r\n");
            closed = c.closedWithin(100);
        }
        QVERIFY(closed);
        QVERIFY2(c.received.startsWith("HTTP/1.1 408 "), c.received.constData());
    }

    void connectionsBeyondTheBudgetAreRefusedAtOnce()
    {
        std::vector<std::unique_ptr<Client>> held;
        for (int i = 0; i < kBudget; ++i) {
            held.push_back(std::make_unique<Client>(m_port));
            QVERIFY(held.back()->connected());
        }
        QVERIFY(QTest::qWaitFor([&] { return m_host->connectionCount() == kBudget; }, 3000));
        Client refused(m_port);
        QCOMPARE(refused.status(200), 503);
        QVERIFY(refused.closedWithin(200));
        QCOMPARE(m_host->connectionCount(), kBudget);

        held.front()->socket.abort();
        QVERIFY(QTest::qWaitFor([&] { return m_host->connectionCount() < kBudget; }, 3000));
        Client next(m_port);
        QVERIFY(next.connected());
        next.socket.write(kGet);
        QCOMPARE(next.status(), 200);
    }

    // Accepting stops while the process has no descriptor left and starts
    // again once some are free.
    void runningOutOfDescriptorsIsNotFatal()
    {
        m_host->setMaxConnections(100000);
        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
        std::vector<std::unique_ptr<Client>> clients;
        {
            rlimit low = saved;
            low.rlim_cur = 256;
            QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
            // The clients take every descriptor before the host gets to accept.
            for (int i = 0; i < 300; ++i)
                clients.push_back(std::make_unique<Client>(m_port));
            QTest::qWait(500);
            const auto connected = std::count_if(clients.begin(), clients.end(), [](const auto &c) {
                return c->socket.state() == QAbstractSocket::ConnectedState;
            });
            QVERIFY2(connected > m_host->connectionCount(),
                     qPrintable(QStringLiteral("%1 connected, %2 accepted").arg(connected).arg(m_host->connectionCount())));
            clients.clear();
            QVERIFY(::setrlimit(RLIMIT_NOFILE, &saved) == 0);
        }
        QVERIFY(QTest::qWaitFor([&] { return m_host->connectionCount() == 0; }, 3000));
        Client after(m_port);
        QVERIFY(after.connected());
        after.socket.write(kGet);
        QCOMPARE(after.status(), 200);
    }
};

QTEST_MAIN(TestServerWebHost)
#include "test_server_webhost.moc"
