// ServiceCall against the fake server: what it opens it closes on every
// path, a clone leaves the given connection as it was, and the final
// message is reported only when asked for.

#include "fakeserver.h"
#include "service/servicecall.h"
#include "service/serviceconnection.h"
#include "utils/openreporter.h"

#include <QStringList>
#include <QTest>

#include <stdexcept>

using namespace ravel;
using ravel::test::FakeServer;
using Answer = FakeServer::Answer;

namespace {

// Records each failure message and counts gaveUp calls instead of showing dialogs, so tests can
// assert exactly what ServiceCall reported.
class RecordingReporter : public OpenReporter {
public:
    void attemptFailed(const QString &message) override { failures.append(message); }
    void gaveUp() override { ++gaveUpCount; }

    QStringList failures;
    int gaveUpCount = 0;
};

// The ways the ServiceCall scope can end: normally, through a server error, through a dropped
// connection, or through the caller's own exception.
enum class Path { Returns, ServerError, DroppedMidCall, CallerThrows };

} // namespace

// These declarations let the QTest data columns below carry the enum types.
Q_DECLARE_METATYPE(Path)
Q_DECLARE_METATYPE(ServiceCall::Source)
Q_DECLARE_METATYPE(ServiceCall::Report)

class TestServiceServiceCall : public QObject {
    Q_OBJECT

private slots:
    void closesOnEveryPath_data()
    {
        QTest::addColumn<Path>("path");
        QTest::addColumn<QString>("escaped");   // the message that left the scope; empty: none
        QTest::newRow("returns") << Path::Returns << QString();
        QTest::newRow("server error") << Path::ServerError << QStringLiteral("Sepet kilitli");
        // "*" stands for any non-empty message, since the text of a dropped-connection error is
        // not fixed here.
        QTest::newRow("dropped mid-call") << Path::DroppedMidCall << QStringLiteral("*");
        QTest::newRow("caller throws") << Path::CallerThrows << QStringLiteral("sonra");
    }
    void closesOnEveryPath()
    {
        QFETCH(Path, path);
        QFETCH(QString, escaped);
        FakeServer server;
        // Returns and CallerThrows share a good reply of 4, because CallerThrows only throws after
        // the call has returned.
        switch (path) {
        case Path::Returns:
        case Path::CallerThrows:
            server.script("AcilisReklamAdet", {Answer::reply(WireValue::int32(4))});
            break;
        case Path::ServerError:
            server.script("AcilisReklamAdet", {Answer::serverError("Sepet kilitli")});
            break;
        case Path::DroppedMidCall:
            server.script("AcilisReklamAdet", {Answer::closeMidCall()});
            break;
        }
        ServiceConnection connection;
        server.configure(connection);
        RecordingReporter reporter;

        QString caught;
        bool wasOpen = false;
        try {
            // Same means the call uses the given connection itself, so the test can read its state
            // directly.
            ServiceCall call(connection, ServiceCall::Same, ServiceCall::FinalMessage, reporter);
            // The conversion to bool reports whether the open succeeded.
            QVERIFY(call);
            QCOMPARE(&call.connection(), &connection);
            // The open state is saved inside the scope because after the scope it must be closed.
            wasOpen = connection.Connected();
            // On the server-error and dropped paths this call throws, so control leaves through
            // ServiceCall's destructor and skips the comparison.
            QCOMPARE(call.client().AcilisReklamAdet(), 4);
            if (path == Path::CallerThrows)
                throw std::runtime_error("sonra");
        } catch (const std::exception &e) {
            caught = QString::fromUtf8(e.what());
        }
        QVERIFY(wasOpen);
        // Whatever path left the scope, ServiceCall has closed the connection it opened.
        QVERIFY(!connection.Connected());
        if (escaped == QLatin1String("*"))
            QVERIFY(!caught.isEmpty());
        else
            QCOMPARE(caught, escaped);
        QCOMPARE(server.requestsFor("AcilisReklamAdet").size(), 1);
        // One request and one connection: neither a server error nor a dropped connection triggers
        // a retry.
        QCOMPARE(server.connectionCount(), 1);
        // The first open succeeded on every path, so nothing was reported.
        QVERIFY(reporter.failures.isEmpty());
    }

    void earlyCloseKeepsTheResults()
    {
        FakeServer server;
        // A one-column, one-row table is served as the reply to KargoVer.
        auto table = std::make_shared<MemTable>();
        table->addField("ADI", FieldType::String);
        table->appendRow({"Yurtiçi"});
        table->open();
        server.script("KargoVer", {Answer::reply(WireValue::reader(table))});
        ServiceConnection connection;
        server.configure(connection);
        RecordingReporter reporter;

        ServiceCall call(connection, ServiceCall::Same, ServiceCall::FinalMessage, reporter);
        QVERIFY(call);
        const MemTable *rows = call.client().KargoVer();
        // Closing early must not invalidate rows, which is read below after the connection is
        // gone.
        call.close();
        QVERIFY(!connection.Connected());
        QVERIFY(rows != nullptr);
        QCOMPARE(rows->value(0, 0).toString(), QStringLiteral("Yurtiçi"));
    }

    void cloneLeavesTheGivenConnectionAsItWas_data()
    {
        QTest::addColumn<bool>("mainOpen");
        QTest::newRow("main closed") << false;
        QTest::newRow("main open") << true;
    }
    void cloneLeavesTheGivenConnectionAsItWas()
    {
        QFETCH(bool, mainOpen);
        FakeServer server;
        server.script("AcilisReklamAdet", {Answer::reply(WireValue::int32(9))});
        ServiceConnection bagc;
        server.configure(bagc);
        // The credentials set here are expected in the clone's handshake below.
        bagc.setAuthentication("DISK-42", "AYSE", "gizli");
        if (mainOpen)
            bagc.Open();
        RecordingReporter reporter;

        try {
            // Clone makes ServiceCall open its own copy instead of using bagc.
            ServiceCall call(bagc, ServiceCall::Clone, ServiceCall::FinalMessage, reporter);
            QVERIFY(call);
            QVERIFY(&call.connection() != &bagc);
            QVERIFY(call.connection().Connected());
            QCOMPARE(call.client().AcilisReklamAdet(), 9);
            // Leaving by an exception checks that the clone is closed on that path without
            // affecting bagc.
            throw std::runtime_error("sonra");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(bagc.Connected(), mainOpen);
        // The clone adds one connection, plus one if bagc was opened beforehand: 2 or 1.
        QCOMPARE(server.connectionCount(), mainOpen ? 2 : 1);
        // The clone carried the main connection's login.
        const Hello hello = server.hellos().last();
        QCOMPARE(hello.machineId, QStringLiteral("DISK-42"));
        QCOMPARE(hello.user, QStringLiteral("AYSE"));
        QCOMPARE(hello.password, QStringLiteral("gizli"));
        if (mainOpen) {
            // The main connection must still serve calls after the clone was closed.
            TServerMethods1Client client(bagc);
            QCOMPARE(client.AcilisReklamAdet(), 9);
            QCOMPARE(server.requestsFor("AcilisReklamAdet").last().connection, 1);
        }
    }

    void failedOpenReportsTheFinalMessageOnlyWhenAsked_data()
    {
        QTest::addColumn<ServiceCall::Source>("source");
        QTest::addColumn<ServiceCall::Report>("report");
        QTest::addColumn<int>("gaveUp");
        QTest::newRow("same, final message") << ServiceCall::Same << ServiceCall::FinalMessage << 1;
        // Both sources fail the same way; only Report decides whether gaveUp is called.
        QTest::newRow("clone, no final message") << ServiceCall::Clone << ServiceCall::NoFinalMessage << 0;
    }
    void failedOpenReportsTheFinalMessageOnlyWhenAsked()
    {
        QFETCH(ServiceCall::Source, source);
        QFETCH(ServiceCall::Report, report);
        QFETCH(int, gaveUp);
        ServiceConnection connection;
        connection.setHostName("127.0.0.1");
        // No listener on this port, so every attempt is refused.
        connection.setPort(FakeServer::unusedPort());
        RecordingReporter reporter;
        {
            ServiceCall call(connection, source, report, reporter);
            // With a reporter, a failed open does not throw; the object converts to false instead.
            QVERIFY(!call);
            QVERIFY(!call.connection().Connected());
        }
        // All 11 failures are reported whatever Report says; Report only controls the final call.
        QCOMPARE(reporter.failures, QStringList(11, QStringLiteral("Connection refused")));
        QCOMPARE(reporter.gaveUpCount, gaveUp);
    }

    // The direct open tries once: a refused login throws its message after
    // one connection, nothing stays open; a good open closes at the end of
    // the scope, a clone leaving the given connection closed.
    void directOpenThrowsOnceOrClosesAtTheEnd_data()
    {
        QTest::addColumn<ServiceCall::Source>("source");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same, opens") << ServiceCall::Same << false;
        QTest::newRow("clone, opens") << ServiceCall::Clone << false;
        QTest::newRow("same, refused") << ServiceCall::Same << true;
        QTest::newRow("clone, refused") << ServiceCall::Clone << true;
    }
    void directOpenThrowsOnceOrClosesAtTheEnd()
    {
        QFETCH(ServiceCall::Source, source);
        QFETCH(bool, refused);
        FakeServer server;
        if (refused)
            server.rejectHello(QStringLiteral("Bu iş istasyonu kayıtlı değil"));
        server.script("AcilisReklamAdet", {Answer::reply(WireValue::int32(2))});
        ServiceConnection connection;
        server.configure(connection);

        QString caught;
        bool wasOpen = false;
        try {
            // The two-argument form takes no reporter.
            ServiceCall call(connection, source);
            QVERIFY(call);
            wasOpen = call.connection().Connected();
            QCOMPARE(call.client().AcilisReklamAdet(), 2);
        } catch (const std::exception &e) {
            caught = QString::fromUtf8(e.what());
        }
        QVERIFY(!connection.Connected());
        // A single connection in all four rows: the direct open never retries.
        QCOMPARE(server.connectionCount(), 1);
        if (refused) {
            // Checks containment rather than equality, so the thrown message may wrap the server's
            // text.
            QVERIFY2(caught.contains(QStringLiteral("Bu iş istasyonu kayıtlı değil")), qPrintable(caught));
            // After a refused login no request is sent.
            QVERIFY(server.requestsFor("AcilisReklamAdet").isEmpty());
        } else {
            QVERIFY(caught.isEmpty());
            QVERIFY(wasOpen);
            QCOMPARE(server.requestsFor("AcilisReklamAdet").size(), 1);
        }
    }
};

QTEST_MAIN(TestServiceServiceCall)
#include "test_service_servicecall.moc"
