// The real ravel-appserver under hostile load, started with an open-file
// limit of 1024: thousands of idle connections, handshakes that never come,
// oversized and explosive frames. Throughout, a dealer's search and order
// are answered within 2 s, the server's memory stays under 300 MB, and a
// stop signal ends it within 5 s even while a call is stuck.

#include "appserverprocess.h"
#include "handwrittenframes.h"
#include "rawclient.h"
#include "service/cborwriter.h"
#include "service/memtable.h"
#include "service/servermethods1client.h"
#include "service/serviceconnection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace ravel;
using ravel::test::callOf;

// Fails the test with the text when it is not empty.
#define EXPECT_NO_PROBLEM(text)                            \
    do {                                                   \
        const QString problem_ = (text);                   \
        QVERIFY2(problem_.isEmpty(), qPrintable(problem_)); \
    } while (false)

namespace {

constexpr quint64 kServerFileLimit = 1024;
constexpr int kFloodSize = 2000;
constexpr int kPromptMs = 2000;
constexpr qint64 kMemoryCeilingKb = 300 * 1024;
constexpr int kHandshakeTimeoutMs = 2000;
constexpr int kStocks = 20000;   // the whole catalogue is a reply of megabytes

// Raises this process's soft open-file limit to its hard limit; the limit
// in force.
quint64 raiseOwnFileLimit()
{
    rlimit r{};
    getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
    getrlimit(RLIMIT_NOFILE, &r);
    return r.rlim_cur;
}

// The resident memory of a process in kB (VmRSS), -1 when unreadable.
qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    const auto match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Waits until done() holds, up to timeoutMs; its last answer.
template <typename F> bool waitFor(F done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Many raw connections held open by the test without an event loop, each
// from a chosen loopback address (the server counts connections per
// address).
class SocketCrowd {
public:
    SocketCrowd() = default;
    SocketCrowd(const SocketCrowd &) = delete;
    SocketCrowd &operator=(const SocketCrowd &) = delete;
    ~SocketCrowd() { closeAll(); }

    // Opens count connections from 127.0.0.firstHost .. firstHost+hosts-1 in
    // turn; each sends greeting once connected. The number connected.
    int open(quint16 port, int count, int firstHost, int hosts, const QByteArray &greeting)
    {
        std::vector<pollfd> pending;
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0)
                break;
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl((127u << 24) | quint32(firstHost + i % hosts));
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0
                || (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
                ::close(fd);
                continue;
            }
            pending.push_back({fd, POLLOUT, 0});
        }
        int connected = 0;
        const QDeadlineTimer deadline(10000);
        while (!pending.empty() && !deadline.hasExpired()) {
            ::poll(pending.data(), nfds_t(pending.size()), 50);
            for (auto it = pending.begin(); it != pending.end();) {
                if (it->revents == 0) {
                    ++it;
                    continue;
                }
                int error = 0;
                socklen_t size = sizeof error;
                getsockopt(it->fd, SOL_SOCKET, SO_ERROR, &error, &size);
                if (error == 0 && (greeting.isEmpty() || send(it->fd, greeting) == greeting.size())) {
                    m_fds.push_back(it->fd);
                    ++connected;
                } else {
                    ::close(it->fd);
                }
                it = pending.erase(it);
            }
        }
        for (const pollfd &p : pending)
            ::close(p.fd);
        return connected;
    }

    // Reads away what the server sent and closes the connections it has
    // closed; the number still open.
    int countOpen()
    {
        std::vector<pollfd> polled;
        for (int fd : m_fds)
            polled.push_back({fd, POLLIN | POLLRDHUP, 0});
        ::poll(polled.data(), nfds_t(polled.size()), 0);
        std::vector<int> open;
        for (const pollfd &p : polled) {
            if (p.revents != 0 && !drain(p.fd)) {
                ::close(p.fd);
                continue;
            }
            open.push_back(p.fd);
        }
        m_fds.swap(open);
        return int(m_fds.size());
    }

    // Sends bytes on every connection still open.
    void sendToAll(const QByteArray &bytes)
    {
        for (int fd : m_fds)
            send(fd, bytes);
    }

    void closeAll()
    {
        for (int fd : m_fds)
            ::close(fd);
        m_fds.clear();
    }

private:
    static qint64 send(int fd, const QByteArray &bytes)
    {
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // False when the peer has closed.
    static bool drain(int fd)
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                continue;
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    std::vector<int> m_fds;
};

QByteArray plainHelloFrame()
{
    return frameOf(encodeHello(Hello()));
}

// A call to SepetSayisi, which takes a user record, up to the value of its
// one parameter tagged `tag`: the caller writes the value.
QByteArray sepetSayisiWith(const char *tag)
{
    QByteArray body = test::callHead(QString::fromLatin1(kCommandPrefix) + QStringLiteral("SepetSayisi"));
    CborWriter w(body);
    w.array(1);
    test::tagged(w, tag);
    return body;
}

// A record set of empty rows as large as the frame allows, where the
// method takes a user record.
QByteArray emptyRowsCall(qint64 frameBytes)
{
    QByteArray body = sepetSayisiWith("r");
    CborWriter w(body);
    w.array(2);
    w.array(0);   // no columns
    const qint64 rows = frameBytes - body.size() - 9;
    w.array(quint64(rows));
    body.append(QByteArray(rows, char(0x80)));   // each row an empty array
    return body;
}

// A user record whose fields map has as many distinct keys as fit.
QByteArray distinctKeysCall(qint64 frameBytes)
{
    QByteArray body = sepetSayisiWith("o");
    CborWriter w(body);
    w.map(3);
    w.text(QLatin1StringView("type"));
    w.text(QLatin1StringView("baglantiu.TSonucBilgisi"));
    w.text(QLatin1StringView("id"));
    w.integer(1);
    w.text(QLatin1StringView("fields"));
    const qint64 keys = (frameBytes - body.size() - 9) / 10;   // "F%07d" and a one-byte value
    w.map(quint64(keys));
    for (qint64 k = 0; k < keys; ++k) {
        w.text(QStringLiteral("F%1").arg(k, 7, 10, QLatin1Char('0')));
        w.integer(0);
    }
    return body;
}

} // namespace

class TestServerHostile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    test::AppServerProcess m_server;
    int m_maxConnections = 0;
    int m_maxPerAddress = 0;
    quint16 m_webPort = 0;
    quint64 m_ownFileLimit = 0;
    std::unique_ptr<ServiceConnection> m_dealer;   // logged in before any attack
    TSonucBilgisi m_me;
    int m_teslim = 0;
    int m_kargo = 0;
    int m_firm = 0;

    // A dealer's road of an order on c: search, add, select, order. Every
    // call must be answered within kPromptMs; returns the slowest.
    qint64 orderRoad(ServiceConnection &c)
    {
        TServerMethods1Client client(c);
        const auto user = [this] { return std::make_unique<TSonucBilgisi>(m_me); };
        qint64 slowest = 0;
        const auto timed = [&](auto call) {
            QElapsedTimer t;
            t.start();
            auto result = call();
            slowest = qMax(slowest, t.elapsed());
            return result;
        };
        const auto stocks = timed([&] { return client.StokAraGetir(QStringLiteral("FILTRE"), user()); });
        if (stocks->recordCount() == 0)
            throw std::runtime_error("search found nothing");
        timed([&] {
            return client.SepetEkle2(user(), m_me.CARINO, stocks->value(0, QStringLiteral("STOK_STOKNO")).toInt(),
                                     stocks->value(0, QStringLiteral("BARKOD")).toString(),
                                     stocks->value(0, QStringLiteral("ADI")).toString(), 1, 0, 0, 0, m_me.Sirano, 0, 0,
                                     0, 0);
        });
        const auto basket = timed([&] { return client.SepetVer2(m_me.CARINO); });
        for (int r = 0; r < basket->recordCount(); ++r)
            timed([&] {
                client.SepetSecimGuncelle(basket->value(r, QStringLiteral("SIRANO")).toInt(), 1);
                return 0;
            });
        const bool ordered = timed([&] {
            return client.SiparisKaydet(user(), m_me.CARINO, m_teslim, m_kargo, QStringLiteral("sıkışık"), m_me.Sirano,
                                        m_firm);
        });
        if (!ordered)
            throw std::runtime_error("order refused");
        return slowest;
    }

    // The order road on the dealer's open connection and on a new one; what
    // went wrong, empty when both were served in time.
    QString dealerProblem(const QString &when)
    {
        if (!m_server.running())
            return when + QStringLiteral(": the server has ended");
        try {
            qint64 slowest = orderRoad(*m_dealer);
            QElapsedTimer t;
            t.start();
            auto fresh = test::loggedIn(m_server, QStringLiteral("WS-DEALER"));
            slowest = qMax(slowest, t.elapsed());
            slowest = qMax(slowest, orderRoad(*fresh));
            if (slowest >= kPromptMs)
                return when + QStringLiteral(": a call took %1 ms").arg(slowest);
        } catch (const std::exception &e) {
            return when + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
        return {};
    }

    QString memoryProblem(const QString &when) const
    {
        const qint64 kb = residentKb(m_server.processId());
        if (kb > 0 && kb < kMemoryCeilingKb)
            return {};
        return when + QStringLiteral(": the server holds %1 kB").arg(kb);
    }

private slots:
    void initTestCase()
    {
        m_ownFileLimit = raiseOwnFileLimit();
        QVERIFY(m_dir.isValid());
        m_server.setDatabase(m_dir.filePath(QStringLiteral("hostile.db")));
        m_server.setOpenFileLimit(kServerFileLimit);
        QString error;
        QVERIFY2(m_server.start({QStringLiteral("--stocks"), QString::number(kStocks),
                                 QStringLiteral("--handshake-timeout"), QString::number(kHandshakeTimeoutMs / 1000.0),
                                 QStringLiteral("--web-port"), QStringLiteral("0"),
                                 QStringLiteral("--register-machine"), QStringLiteral("WS-DEALER"),
                                 QStringLiteral("--register-machine"), QStringLiteral("WS-HOSTILE")},
                                &error),
                 qPrintable(error));
        // The connection budget comes from the open-file limit, well below it.
        static const QRegularExpression budget(QStringLiteral("connections: at most (\\d+), (\\d+) per address "
                                                              "\\(open-file limit (\\d+)\\)"));
        const auto match = budget.match(m_server.standardError());
        QVERIFY2(match.hasMatch(), qPrintable(m_server.standardError()));
        QCOMPARE(match.captured(3).toULongLong(), kServerFileLimit);
        m_maxConnections = match.captured(1).toInt();
        m_maxPerAddress = match.captured(2).toInt();
        static const QRegularExpression web(QStringLiteral("web on (\\d+)"));
        m_webPort = quint16(web.match(m_server.standardError()).captured(1).toUInt());
        QVERIFY(m_webPort != 0);
        QVERIFY2(m_maxConnections > 100 && m_maxConnections < int(kServerFileLimit) - 100,
                 qPrintable(match.captured(0)));

        m_dealer = test::loggedIn(m_server, QStringLiteral("WS-DEALER"));
        TServerMethods1Client client(*m_dealer);
        m_me = *client.BuyukGetir(QStringLiteral("WS-DEALER"));
        m_teslim = client.TeslimVer()->value(0, 0).toInt();
        m_kargo = client.KargoVer()->value(0, 0).toInt();
        m_firm = client.KargolarVer(m_kargo)->value(0, QStringLiteral("SIRANO")).toInt();
        EXPECT_NO_PROBLEM(dealerProblem(QStringLiteral("before any attack")));
    }

    // A burst of large replies at once: once the server is quiet again it
    // hands the memory back to the system.
    void memoryIsReturnedAfterABurst()
    {
        constexpr qint64 kLeftOverKb = 96 * 1024;
        const qint64 before = residentKb(m_server.processId());
        std::vector<std::thread> burst;
        std::atomic<int> rows{0};
        for (int i = 0; i < 8; ++i)
            burst.emplace_back([&] {
                try {
                    auto c = test::loggedIn(m_server, QStringLiteral("WS-DEALER"));
                    TServerMethods1Client client(*c);
                    for (int round = 0; round < 2; ++round)
                        rows += client.StokAraGetir(QStringLiteral(" "), std::make_unique<TSonucBilgisi>(m_me))->recordCount();
                } catch (const std::exception &) {
                }
            });
        for (std::thread &t : burst)
            t.join();
        QCOMPARE(rows.load(), 16 * kStocks);
        const bool returned = waitFor([&] { return residentKb(m_server.processId()) < before + kLeftOverKb; }, 5000);
        QVERIFY2(returned, qPrintable(QStringLiteral("%1 kB before, %2 kB after")
                                          .arg(before).arg(residentKb(m_server.processId()))));
    }

    // Idle connections from many addresses, far more than the server may
    // hold: it keeps at most its limit open (the oldest that have not
    // logged in make room for newcomers), a dealer gets in and is served
    // throughout, and once the crowd leaves everything is accepted again.
    void idleCrowdDoesNotLockOutADealer()
    {
        // The test holds every connection at once when it may; else fewer,
        // still far beyond what the server may hold.
        const int flood = int(qMin<quint64>(kFloodSize, m_ownFileLimit - 200));
        QVERIFY2(flood > m_maxConnections + 200,
                 qPrintable(QStringLiteral("this test process may open only %1 files").arg(m_ownFileLimit)));
        SocketCrowd crowd;
        constexpr int kBatch = 250;
        constexpr int kHosts = 16;   // 127.0.0.2 .. 127.0.0.17
        for (int opened = 0; opened < flood; opened += kBatch) {
            crowd.open(m_server.port(), qMin(kBatch, flood - opened), 2, kHosts, plainHelloFrame());
            EXPECT_NO_PROBLEM(dealerProblem(QStringLiteral("with %1 idle connections opened").arg(opened + kBatch)));
        }
        QVERIFY2(waitFor([&] { return crowd.countOpen() <= m_maxConnections; }, 5000),
                 qPrintable(QStringLiteral("%1 open, limit %2").arg(crowd.countOpen()).arg(m_maxConnections)));
        QVERIFY(crowd.countOpen() > m_maxConnections / 2);
        // Logged at once, or summed up within a second when they come by the hundred.
        QVERIFY(waitFor([&] { return m_server.standardError().contains(QLatin1String("closed to make room")); }, 3000));
        EXPECT_NO_PROBLEM(memoryProblem(QStringLiteral("with the idle crowd")));

        crowd.closeAll();
        SocketCrowd next;
        QCOMPARE(next.open(m_server.port(), 200, 20, 2, plainHelloFrame()), 200);
        EXPECT_NO_PROBLEM(dealerProblem(QStringLiteral("after the idle crowd left")));
        QCOMPARE(next.countOpen(), 200);
    }

    // The web host has a budget of its own: a crowd on its port leaves
    // the application port serving.
    void webCrowdLeavesTheApplicationPortServing()
    {
        SocketCrowd crowd;
        QVERIFY(crowd.open(m_webPort, 1500, 60, 16, {}) > 0);
        EXPECT_NO_PROBLEM(dealerProblem(QStringLiteral("with a crowd on the web port")));
        crowd.closeAll();
        EXPECT_NO_PROBLEM(dealerProblem(QStringLiteral("after the crowd on the web port")));
    }

    void connectionsPerAddressAreLimited()
    {
        SocketCrowd crowd;
        QCOMPARE(crowd.open(m_server.port(), m_maxPerAddress + 50, 30, 1, plainHelloFrame()), m_maxPerAddress + 50);
        QVERIFY(waitFor([&] { return crowd.countOpen() <= m_maxPerAddress; }, 5000));
        QCOMPARE(crowd.countOpen(), m_maxPerAddress);
        // Another address is not affected.
        SocketCrowd other;
        QCOMPARE(other.open(m_server.port(), 10, 31, 1, plainHelloFrame()), 10);
        EXPECT_NO_PROBLEM(dealerProblem(QStringLiteral("with one address at its limit")));
        QCOMPARE(other.countOpen(), 10);
    }

    // Connections that never finish their handshake are closed after the
    // handshake time-out, also when they keep sending a byte now and then.
    void handshakeThatNeverEndsIsClosed_data()
    {
        QTest::addColumn<bool>("trickle");
        QTest::newRow("silent") << false;
        QTest::newRow("one byte at a time") << true;
    }

    void handshakeThatNeverEndsIsClosed()
    {
        QFETCH(bool, trickle);
        SocketCrowd crowd;
        QCOMPARE(crowd.open(m_server.port(), 50, 40, 1, {}), 50);
        QElapsedTimer t;
        t.start();
        const QByteArray hello = plainHelloFrame();
        int sent = 0;
        const bool closed = waitFor([&] {
            if (trickle && t.elapsed() > 200 * sent && sent < hello.size())
                crowd.sendToAll(hello.mid(sent++, 1));
            return crowd.countOpen() == 0;
        }, kHandshakeTimeoutMs + 5000);
        QVERIFY2(closed, qPrintable(QStringLiteral("%1 still open").arg(crowd.countOpen())));
        QVERIFY2(t.elapsed() >= kHandshakeTimeoutMs - 500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(waitFor([&] { return m_server.standardError().contains(QLatin1String("no handshake within 2 s")); }, 3000));
        EXPECT_NO_PROBLEM(dealerProblem(QStringLiteral("after the handshakes that never came")));
    }

    // Before login only small frames are read: a larger one is refused from
    // its length alone, while its body has not even been sent.
    void largeFrameBeforeLoginIsRefusedUnread_data()
    {
        QTest::addColumn<int>("greeting");   // 0 none, 1 plain hello, 2 login
        QTest::addColumn<bool>("refused");
        QTest::newRow("before the handshake") << 0 << true;
        QTest::newRow("after a plain handshake") << 1 << true;
        QTest::newRow("after login") << 2 << false;
    }

    void largeFrameBeforeLoginIsRefusedUnread()
    {
        QFETCH(int, greeting);
        QFETCH(bool, refused);
        test::RawClient c;
        QVERIFY(c.connectTo(m_server.port()));
        if (greeting > 0) {
            c.hello(greeting == 2 ? test::helloOf(m_server, QStringLiteral("WS-HOSTILE")) : Hello());
            const auto greeted = c.reply();
            QVERIFY(greeted && greeted->ok);
        }
        const QByteArray body(1 << 20, 'x');   // not CBOR: a read body is refused as malformed
        c.sendBytes(frameOf(body).left(4));
        if (!refused)
            c.sendBytes(body);
        const auto answer = c.reply();
        QVERIFY2(answer, "no reply");
        QVERIFY(!answer->ok);
        QCOMPARE(answer->error.startsWith(QStringLiteral("İstek çok büyük")), refused);
        QVERIFY(c.closedByServer(5000));
    }

    // Frames that made the server explode in memory, time or log, sent on
    // a logged-in connection: the dealer is served meanwhile, the frame is
    // answered or dropped in bounded time, memory and log stay small.
    void explosiveFramesLeaveTheDealerServed_data()
    {
        QTest::addColumn<QByteArray>("body");
        const int maxFrame = 16 * 1024 * 1024;
        QTest::newRow("16 MB of empty rows") << emptyRowsCall(maxFrame);
        QTest::newRow("1 MB of distinct keys") << distinctKeysCall(1024 * 1024);
        QStringList words;
        for (int i = 0; i < 1000; ++i)
            words << QStringLiteral("K%1").arg(i);
        QTest::newRow("1000-word search")
            << encodeCall(callOf(QStringLiteral("StokAraGetir"),
                                 {WireValue::string(words.join(QLatin1Char(' '))), WireValue::obj(Marshal(m_me))}));
        QTest::newRow("300,000-character seller")
            << encodeCall(callOf(QStringLiteral("RaporGetir"),
                                 {WireValue::int32(6), WireValue::int32(6), WireValue::int32(1), WireValue::int32(0),
                                  WireValue::string(QString(300000, QLatin1Char('S'))), WireValue::real(45000),
                                  WireValue::real(45000)}));
    }

    void explosiveFramesLeaveTheDealerServed()
    {
        QFETCH(QByteArray, body);
        const qsizetype logBefore = m_server.standardError().size();
        test::RawClient c;
        QVERIFY(c.connectTo(m_server.port()));
        c.hello(test::helloOf(m_server, QStringLiteral("WS-HOSTILE")));
        const auto greeted = c.reply();
        QVERIFY(greeted && greeted->ok);
        c.sendFrame(body);
        EXPECT_NO_PROBLEM(dealerProblem(QStringLiteral("while the frame is handled")));
        EXPECT_NO_PROBLEM(memoryProblem(QStringLiteral("while the frame is handled")));
        QElapsedTimer t;
        t.start();
        const bool answered = c.reply(20000) || c.closedByServer(100);
        QVERIFY2(answered, qPrintable(QStringLiteral("no answer after %1 ms").arg(t.elapsed())));
        EXPECT_NO_PROBLEM(memoryProblem(QStringLiteral("after the frame")));
        // The log names the refusal; it never copies the input.
        QVERIFY2(m_server.standardError().size() - logBefore < 16 * 1024,
                 qPrintable(m_server.standardError().mid(logBefore, 2000)));
    }

    // A server allowed more connections than it has descriptors for runs
    // out of them: what comes beyond is refused at once, the process
    // survives, a dealer logged in before goes on being served, and new
    // connections are served again once the crowd has gone.
    void runningOutOfDescriptorsIsNotFatal()
    {
        test::AppServerProcess crowded;
        crowded.setOpenFileLimit(256);
        QString error;
        QVERIFY2(crowded.start({QStringLiteral("--stocks"), QStringLiteral("100"), QStringLiteral("--max-connections"),
                                QStringLiteral("1000"), QStringLiteral("--register-machine"), QStringLiteral("WS-X")},
                               &error),
                 qPrintable(error));
        const auto dealerServed = [&] {
            try {
                const auto c = test::loggedIn(crowded, QStringLiteral("WS-X"));
                TServerMethods1Client client(*c);
                return client.BuyukGetir(QStringLiteral("WS-X"))->Varmi;
            } catch (const std::exception &) {
                return false;
            }
        };
        const auto early = test::loggedIn(crowded, QStringLiteral("WS-X"));

        SocketCrowd crowd;
        crowd.open(crowded.port(), 400, 50, 4, plainHelloFrame());
        QVERIFY2(waitFor([&] { return crowded.standardError().contains(QLatin1String("refused: no descriptor left")); },
                         5000),
                 qPrintable(crowded.standardError().right(3000)));
        QVERIFY2(crowded.running(), qPrintable(crowded.standardError().right(2000)));
        TServerMethods1Client client(*early);
        QVERIFY(client.BuyukGetir(QStringLiteral("WS-X"))->Varmi);

        crowd.closeAll();
        QVERIFY2(waitFor(dealerServed, 10000), qPrintable(crowded.standardError().right(2000)));
    }

    // Last: SIGTERM while a call waits for a database another process has
    // locked; the server ends within 5 s anyway.
    void stopSignalEndsTheServerDuringAStuckCall()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        db.setDatabaseName(m_dir.filePath(QStringLiteral("hostile.db")));
        QVERIFY(db.open());
        {
            QSqlQuery lock(db);
            QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
            test::RawClient c;
            QVERIFY(c.connectTo(m_server.port()));
            c.hello(test::helloOf(m_server, QStringLiteral("WS-DEALER")));
            QVERIFY(c.reply()->ok);
            c.sendFrame(encodeCall(callOf(QStringLiteral("SepetHepsiniSil"), {WireValue::obj(Marshal(m_me))})));
            QVERIFY2(!c.reply(500), "the call was not held up by the lock");

            QElapsedTimer t;
            t.start();
            ::kill(pid_t(m_server.processId()), SIGTERM);
            QVERIFY2(m_server.waitForExit(5000), "still running 5 s after SIGTERM");
            QCOMPARE(m_server.exitStatus(), QProcess::NormalExit);
            QVERIFY(m_server.standardError().contains(QLatin1String("stopped")));
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        db.close();
    }
};

QTEST_GUILESS_MAIN(TestServerHostile)
#include "test_server_hostile.moc"
