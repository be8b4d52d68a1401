// The service connection against the fake server: settings, clone, handshake
// and every way an exchange can fail.

#include "fakeserver.h"
#include "service/serviceconnection.h"

#include <QElapsedTimer>
#include <QTest>

using namespace ravel;
using ravel::test::FakeServer;

namespace {

// Builds a call whose command text is kCommandPrefix joined to the method name, so tests name only
// the method; the server then sees "TServerMethods1.CariDurumVer" for "CariDurumVer". Params are
// moved in and default to empty, so a call without arguments sends none.
CallRequest callOf(const QString &method, QList<WireValue> params = {})
{
    CallRequest c;
    c.commandText = QLatin1String(kCommandPrefix) + method;
    c.params = std::move(params);
    return c;
}

} // namespace

// Each slot makes its own FakeServer and connection, so no state carries between tests.
// server.configure(c) comes before Open in every test, and the clone's host check shows it leaves
// the host at 127.0.0.1.
class TestServiceConnection : public QObject {
    Q_OBJECT

private slots:
    // A fresh connection has fixed names, no login prompt and a fixed six-entry parameter map, and
    // it is closed. The map is compared whole, so adding or renaming a default parameter fails
    // here.
    void defaultSettings()
    {
        ServiceConnection c;
        QCOMPARE(c.ConnectionName(), QStringLiteral("DataSnapCONNECTION"));
        QCOMPARE(c.DriverName(), QStringLiteral("DataSnap"));
        QCOMPARE(c.LoginPrompt(), false);
        const QMap<QString, QString> expected{
            {"CommunicationProtocol", "tcp/ip"}, {"HostName", "localhost"}, {"Port", "9090"},
            {"DatasnapContext", "datasnap/"}, {"Filters", "{}"}, {"DSProxyPort", "8090"}};
        QCOMPARE(c.Params(), expected);
        QVERIFY(!c.Connected());
    }

    // Every setting is changed and the original is opened before cloning. This shows Clone copies
    // the settings but not the open state.
    void cloneKeepsSettingsAndIsClosed()
    {
        FakeServer server;
        ServiceConnection c;
        server.configure(c);
        c.setConnectTimeoutMs(1234);
        c.setReadTimeoutMs(4321);
        c.setMaxFrameSize(99999);
        c.setAuthentication("MID-1", "ali", "gizli");
        // Params() is written through here, so the clone must carry "{x}" rather than the default
        // "{}".
        c.Params()["Filters"] = "{x}";
        c.Open();
        QVERIFY(c.Connected());

        const std::unique_ptr<ServiceConnection> clone = c.Clone();
        QVERIFY(!clone->Connected());
        QVERIFY(c.Connected());
        QCOMPARE(clone->ConnectionName(), c.ConnectionName());
        QCOMPARE(clone->DriverName(), c.DriverName());
        QCOMPARE(clone->Params(), c.Params());
        QCOMPARE(clone->hostName(), QStringLiteral("127.0.0.1"));
        QCOMPARE(clone->connectTimeoutMs(), 1234);
        QCOMPARE(clone->readTimeoutMs(), 4321);
        QCOMPARE(clone->maxFrameSize(), 99999);
        QCOMPARE(clone->machineId(), QStringLiteral("MID-1"));
        QCOMPARE(clone->userName(), QStringLiteral("ali"));
        QCOMPARE(clone->password(), QStringLiteral("gizli"));

        // The clone is a connection of its own.
        clone->Open();
        // Two accepted connections show the clone opened its own socket instead of sharing the
        // original's. Closing it must leave the original connected.
        QCOMPARE(server.connectionCount(), 2);
        clone->Close();
        QVERIFY(c.Connected());
    }

    void helloCarriesAuthentication()
    {
        FakeServer server;
        ServiceConnection c;
        server.configure(c);
        // The non-ASCII password checks that the hello carries text without loss.
        c.setAuthentication("ABC123", "Veli", "şifre");
        c.Open();
        // Exactly one hello shows Open sends the handshake once. It carries kProtocolVersion with
        // the machine id, user and password set before Open.
        const QList<Hello> hellos = server.hellos();
        QCOMPARE(hellos.size(), 1);
        QCOMPARE(hellos[0].protocol, kProtocolVersion);
        QCOMPARE(hellos[0].machineId, QStringLiteral("ABC123"));
        QCOMPARE(hellos[0].user, QStringLiteral("Veli"));
        QCOMPARE(hellos[0].password, QStringLiteral("şifre"));
    }

    // Each row names one way to break the server or the settings, and the exact text Open must
    // raise. An empty message asks only that some text is given.
    void openFailures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << "refused" << "Connection refused";
        QTest::newRow("hello rejected") << "reject" << "Bu iş istasyonu kayıtlı değil";
        QTest::newRow("dropped at once") << "drop" << "";
        QTest::newRow("bad port") << "badport" << "Invalid port \"x\"";
    }
    void openFailures()
    {
        QFETCH(QString, mode);
        QFETCH(QString, message);
        FakeServer server;
        ServiceConnection c;
        server.configure(c);
        // Picks one fault: an unused port so the connect is refused, a scripted hello rejection
        // whose text becomes the expected message, the server dropping the first connection, or a
        // non-numeric Port parameter.
        if (mode == "refused")
            c.setPort(FakeServer::unusedPort());
        else if (mode == "reject")
            server.rejectHello(message);
        else if (mode == "drop")
            server.closeFirstConnections(1);
        else
            c.Params()["Port"] = "x";

        try {
            c.Open();
            QFAIL("Open succeeded");
        } catch (const ConnectionError &e) {
            const QString got = QString::fromUtf8(e.what());
            if (message.isEmpty())
                QVERIFY2(!got.isEmpty(), "a dropped connection must still say why");
            else
                QCOMPARE(got, message);
        }
        // Whatever the failure, Open must leave the connection closed.
        QVERIFY(!c.Connected());
    }

    void exchangeReturnsReplyAndSendsRequest()
    {
        FakeServer server;
        server.script("CariDurumVer", {FakeServer::Answer::reply(WireValue::string("Açık"))});
        ServiceConnection c;
        server.configure(c);
        c.Open();
        // The int32 42 goes as a typed parameter. The checks on server.requests() confirm its kind
        // and value arrive unchanged. The command type comes from the connection, not from the
        // call.
        const Reply r = c.Exchange(callOf("CariDurumVer", {WireValue::int32(42)}));
        QVERIFY(r.ok);
        QCOMPARE(r.result.scalar.toString(), QStringLiteral("Açık"));

        const QList<FakeServer::Request> seen = server.requests();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].commandType, QStringLiteral("DataSnap.ServerMethod"));
        QCOMPARE(seen[0].commandText, QStringLiteral("TServerMethods1.CariDurumVer"));
        QCOMPARE(seen[0].params.size(), 1);
        QCOMPARE(seen[0].params[0].kind, WireValue::Kind::Int32);
        QCOMPARE(seen[0].params[0].scalar.toInt(), 42);
    }

    void serverErrorKeepsConnection()
    {
        FakeServer server;
        // Successive calls to the same method use up the scripted answers in order: the first
        // raises ServiceError, the second returns "ok".
        server.script("KargoVer", {FakeServer::Answer::serverError("Tablo kilitli"),
                                   FakeServer::Answer::reply(WireValue::string("ok"))});
        ServiceConnection c;
        server.configure(c);
        c.Open();
        try {
            c.Exchange(callOf("KargoVer"));
            QFAIL("no error raised");
        } catch (const ServiceError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Tablo kilitli"));
        }
        // A server error is an answer: the transport is still usable.
        QVERIFY(c.Connected());
        QCOMPARE(c.Exchange(callOf("KargoVer")).result.scalar.toString(), QStringLiteral("ok"));
    }

    void transportFailuresCloseTheConnection_data()
    {
        // answer indexes the answers array below: 0 closes mid-call, 1 sends a malformed body, and
        // 2 sends a 500-character string while maxFrame drops to 100, so the reply is over the
        // limit. messagePart is a substring the error text must contain.
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("maxFrame");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("closed mid-call") << 0 << kDefaultMaxFrame << "kapatıldı";
        QTest::newRow("malformed body") << 1 << kDefaultMaxFrame << "Malformed reply";
        QTest::newRow("oversized frame") << 2 << qint64(100) << "büyük";
    }
    void transportFailuresCloseTheConnection()
    {
        QFETCH(int, answer);
        QFETCH(qint64, maxFrame);
        QFETCH(QString, messagePart);
        // Listed in the same order as the row indices, and only answers[answer] is scripted.
        const FakeServer::Answer answers[] = {
            FakeServer::Answer::closeMidCall(), FakeServer::Answer::malformed(),
            FakeServer::Answer::reply(WireValue::string(QString(500, 'x')))};
        FakeServer server;
        server.script("KayanYaziGetir", {answers[answer]});
        ServiceConnection c;
        server.configure(c);
        c.setMaxFrameSize(maxFrame);
        c.Open();
        try {
            c.Exchange(callOf("KayanYaziGetir"));
            QFAIL("no error raised");
        } catch (const ConnectionError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(messagePart), e.what());
        }
        // All three failures raise ConnectionError, not ServiceError, and unlike the server error
        // above they close the connection.
        QVERIFY(!c.Connected());
        // The next exchange says so instead of touching a dead socket.
        QVERIFY_THROWS_EXCEPTION(ConnectionError, c.Exchange(callOf("KayanYaziGetir")));
    }

    void readTimeOutRaisesInsteadOfHanging()
    {
        FakeServer server;
        // silent() means the server never answers, so only the 300 ms read timeout can end the
        // call.
        server.script("TeslimVer", {FakeServer::Answer::silent()});
        ServiceConnection c;
        server.configure(c);
        c.setReadTimeoutMs(300);
        c.Open();
        QElapsedTimer clock;
        clock.start();
        try {
            c.Exchange(callOf("TeslimVer"));
            QFAIL("no error raised");
        } catch (const ConnectionError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("zaman aşımı"), e.what());
        }
        // 5000 ms is far above the 300 ms timeout. It leaves room for a slow run while still
        // catching a read that waits with no limit.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!c.Connected());
    }

    void reopenAfterClose()
    {
        FakeServer server;
        ServiceConnection c;
        server.configure(c);
        c.Open();
        c.Close();
        QVERIFY(!c.Connected());
        c.Open();
        QVERIFY(c.Connected());
        // A count of two shows the second Open made a new connection after Close.
        QCOMPARE(server.connectionCount(), 2);
    }
};

QTEST_MAIN(TestServiceConnection)
#include "test_service_connection.moc"
