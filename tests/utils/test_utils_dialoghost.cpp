// The dialog seam: calls from a worker reach the installed host on the GUI
// thread while the worker waits; the shorthands pass the right buttons.

#include "scripteddialoghost.h"
#include "utils/dialoghost.h"
#include "utils/guithread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace ravel;

class DialogHostTest : public QObject {
    Q_OBJECT
private slots:
    void workerCallRunsOnGuiThreadAndWaits();
    void workerGetsTheScriptedAnswer();
    void guiThreadCallIsDirect();
    void shorthands();
    void noHostAnswersNeutrally();
};

void DialogHostTest::workerCallRunsOnGuiThreadAndWaits()
{
    ScriptedDialogHost host;
    qsizetype seenByWorker = -1;
    QThread *worker = QThread::create([&] {
        dialogs().plainMessage(QStringLiteral("Bağlantı kurulamadı"));
        // Back here only after the host has shown the message.
        seenByWorker = host.count();
    });
    worker->start();
    // The GUI thread's event loop has to turn for the message to appear.
    QTRY_VERIFY(worker->isFinished());
    QVERIFY(worker->wait(5000));
    delete worker;

    QCOMPARE(seenByWorker, qsizetype(1));
    const DialogCall call = host.last();
    QCOMPARE(call.kind, DialogCall::Plain);
    QCOMPARE(call.text, QStringLiteral("Bağlantı kurulamadı"));
    QCOMPARE(call.thread, QCoreApplication::instance()->thread());
}

void DialogHostTest::workerGetsTheScriptedAnswer()
{
    ScriptedDialogHost host;
    std::atomic<bool> inHost{false};
    std::atomic<bool> workerDone{false};
    bool workerWaited = false;
    // The host holds the worker up until the GUI thread has looked at it.
    host.setMessageHook([&](const DialogCall &) {
        inHost = true;
        QTest::qWait(50);
        workerWaited = !workerDone.load();
        return int(mrNo);
    });
    int answer = -1;
    QThread *worker = QThread::create([&] {
        answer = AskYesNo(QStringLiteral("Tekrar denensin mi?"), MsgButton::Yes);
        workerDone = true;
    });
    worker->start();
    QTRY_VERIFY(workerDone.load());
    QVERIFY(worker->wait(5000));
    delete worker;

    QVERIFY(inHost.load());
    QVERIFY(workerWaited);
    QCOMPARE(answer, int(mrNo));
    QCOMPARE(host.last().thread, QCoreApplication::instance()->thread());
}

void DialogHostTest::guiThreadCallIsDirect()
{
    bool ran = false;
    runOnGuiThread([&] { ran = true; });
    QVERIFY(ran); // no event loop turn needed
    QVERIFY(isGuiThread());
}

void DialogHostTest::shorthands()
{
    ScriptedDialogHost host;
    host.pushAnswer(mrYes);
    QCOMPARE(AskYesNo(QStringLiteral("Emin misiniz?"), MsgButton::No), int(mrYes));
    DialogCall call = host.last();
    QCOMPARE(call.kind, DialogCall::Message);
    QCOMPARE(call.msgKind, MsgKind::Confirmation);
    QCOMPARE(call.buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No}));
    QCOMPARE(call.focused, MsgButton::No);

    QCOMPARE(ShowMessage(QStringLiteral("Kaydedildi"), MsgKind::Information), int(mrOk));
    call = host.last();
    QCOMPARE(call.msgKind, MsgKind::Information);
    QCOMPARE(call.buttons, QList<MsgButton>{MsgButton::Ok});
    QCOMPARE(call.focused, MsgButton::Ok);
    QCOMPARE(host.texts(), (QStringList{"Emin misiniz?", "Kaydedildi"}));
}

void DialogHostTest::noHostAnswersNeutrally()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no dialog host"));
    QCOMPARE(ShowMessage(QStringLiteral("x"), MsgKind::Error), int(mrNone));
}

QTEST_GUILESS_MAIN(DialogHostTest)
#include "test_utils_dialoghost.moc"
