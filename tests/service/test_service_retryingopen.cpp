// The retrying connection open with the dialog reporter: 11 attempts with a
// message per failure and the final dialog, also when run from a worker thread.

#include "fakeserver.h"
#include "scripteddialoghost.h"
#include "service/retryingopen.h"
#include "service/serviceconnection.h"
#include "utils/openreporter.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QtConcurrent>

using namespace ravel;
using ravel::test::FakeServer;

namespace {
// Text of the dialog shown after the last failed attempt when the caller asks for a final message.
const QString kFinalMessage = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
}

class TestServiceRetryingOpen : public QObject {
    Q_OBJECT

private slots:
    void deadServerGivesUpAfterElevenAttempts_data()
    {
        // The flag decides whether giving up adds a final error dialog after the per-attempt
        // messages.
        QTest::addColumn<int>("flag");
        QTest::newRow("flag 1: final message") << 1;
        QTest::newRow("flag 0: silent") << 0;
    }
    void deadServerGivesUpAfterElevenAttempts()
    {
        QFETCH(int, flag);
        ScriptedDialogHost host;
        ServiceConnection c;
        c.setHostName("127.0.0.1");
        // Nothing listens on this port, so every attempt is refused at once and the time spent
        // comes from the pauses.
        c.setPort(FakeServer::unusedPort());

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(RetryingOpen(c, flag, dialogOpenReporter()), false);
        // A pause of 500 ms follows each of the 11 failures.
        QVERIFY2(clock.elapsed() >= 11 * 500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!c.Connected());

        const QList<DialogCall> calls = host.calls();
        // One plain dialog per failed attempt plus the final one only for flag 1: 11 + 1 = 12
        // calls, or 11.
        QCOMPARE(calls.size(), 11 + flag);
        for (int i = 0; i < 11; ++i) {
            QCOMPARE(calls[i].kind, DialogCall::Plain);
            QCOMPARE(calls[i].text, QStringLiteral("Connection refused"));
        }
        if (flag == 1) {
            const DialogCall &final = calls.last();
            QCOMPARE(final.kind, DialogCall::Message);
            QCOMPARE(final.text, kFinalMessage);
            QCOMPARE(final.msgKind, MsgKind::Error);
            QCOMPARE(final.buttons, QList<MsgButton>{MsgButton::Ok});
            QCOMPARE(final.focused, MsgButton::Ok);
        }
    }

    void opensAtTheThirdAttempt()
    {
        ScriptedDialogHost host;
        FakeServer server;
        // The first two connections are dropped, so the third attempt succeeds: three connections
        // seen and two failure dialogs.
        server.closeFirstConnections(2);
        ServiceConnection c;
        server.configure(c);

        QVERIFY(RetryingOpen(c, 1, dialogOpenReporter()));
        QVERIFY(c.Connected());
        QCOMPARE(server.connectionCount(), 3);
        QCOMPARE(host.count(), 2);
        for (const DialogCall &call : host.calls()) {
            QCOMPARE(call.kind, DialogCall::Plain);
            QVERIFY(!call.text.isEmpty());
        }
    }

    void refusedHandshakeShowsTheServersMessage()
    {
        ScriptedDialogHost host;
        FakeServer server;
        // A refused handshake counts as a failed attempt, and the server's text is shown as is;
        // with flag 0 there is no final dialog, so exactly 11 texts.
        server.rejectHello("Oturum reddedildi");
        ServiceConnection c;
        server.configure(c);
        QVERIFY(!RetryingOpen(c, 0, dialogOpenReporter()));
        QCOMPARE(host.texts(), QStringList(11, "Oturum reddedildi"));
        QCOMPARE(server.connectionCount(), 11);
    }

    void openConnectionIsClosedFirst()
    {
        ScriptedDialogHost host;
        FakeServer server;
        ServiceConnection c;
        server.configure(c);
        // The connection is already open, so RetryingOpen must close and reopen it: two
        // connections in total, and no dialogs because the reopen succeeds.
        c.Open();
        QVERIFY(RetryingOpen(c, 1, dialogOpenReporter()));
        QVERIFY(c.Connected());
        QCOMPARE(server.connectionCount(), 2);
        QCOMPARE(host.count(), 0);
    }

    void workerShowsItsMessagesOnTheGuiThread()
    {
        ScriptedDialogHost host;
        FakeServer server;
        server.closeFirstConnections(2);
        ServiceConnection bagc;
        server.configure(bagc);

        // The worker gets its own clone so that the main connection is never touched from another
        // thread.
        std::unique_ptr<ServiceConnection> clone = bagc.Clone();
        QThread *worker = nullptr;
        // Captures by reference; worker is written on the pool thread and read only after the
        // future has finished.
        QFuture<bool> done = QtConcurrent::run([&] {
            worker = QThread::currentThread();
            const bool opened = RetryingOpen(*clone, 1, dialogOpenReporter());
            clone->Close();
            return opened;
        });
        // The GUI thread keeps its event loop running while the worker waits.
        QTRY_VERIFY_WITH_TIMEOUT(done.isFinished(), 15000);
        QVERIFY(done.result());
        QVERIFY(worker != QThread::currentThread());
        QCOMPARE(host.count(), 2);
        for (const DialogCall &call : host.calls())
            QCOMPARE(call.thread, QThread::currentThread());
        // Opening and closing the clone leaves the main connection closed.
        QVERIFY(!bagc.Connected());
    }
};

QTEST_MAIN(TestServiceRetryingOpen)
#include "test_service_retryingopen.moc"
