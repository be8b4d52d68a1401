// The outbox sent for real: a mail request made through the client reaches
// an SMTP sink (Python's aiosmtpd writing a maildir) with its subject, text
// and the account's details; with the sink down it stays queued and arrives
// exactly once when the sink is back, also when the server was killed in
// between and restarted on the same database file.

#include "accountsfixture.h"
#include "smtpsink.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace ravel;
using namespace ravel::test;

namespace {

// The block of one mail in `ravel-appserver --outbox`.
struct ListedMail {
    // The text after "state: " in the outbox listing; on failure it holds "listing failed: ..." or
    // "not listed" instead.
    QString state;
    // Taken from the state line itself, including the angle brackets; it is empty when the line
    // has no message-id.
    QString messageId;
};

} // namespace

class TestServerSmtp : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SmtpSink> m_sink;

    // Each test uses its own database file, so outboxes never share mails.
    QString database(const QString &name) const { return m_dir.filePath(name + QStringLiteral(".db")); }

    // The sink's current port is fixed into the arguments at server start, so a running server
    // keeps sending to that port.
    QStringList smtpArguments(const QString &db) const
    {
        // Short waits between attempts, so that a mail goes out soon after the sink is back.
        return accountsServerArguments({QStringLiteral("--db"), db, QStringLiteral("--smtp"),
                                        QStringLiteral("127.0.0.1:%1").arg(m_sink->port()),
                                        QStringLiteral("--smtp-retry-max"), QStringLiteral("1")});
    }

    static ListedMail listed(const QString &db, const QString &subject)
    {
        const QString listing = OutboxListing(db);
        if (listing.startsWith(QLatin1String("failed: ")))
            return {QStringLiteral("listing ") + listing, {}};
        // The subject is escaped and must end the line, so punctuation in it is read literally and
        // a shorter subject cannot match a longer one. The state line must come directly before
        // it.
        const QRegularExpression block(QStringLiteral("\n  state: ([^\n]*)\n  Konu: ") + QRegularExpression::escape(subject)
                                       + QLatin1Char('\n'));
        const QRegularExpressionMatch m = block.match(listing);
        if (!m.hasMatch())
            return {QStringLiteral("not listed"), {}};
        static const QRegularExpression id(QStringLiteral("message-id (<[^>]+>)"));
        // The message id is searched for within the captured state line, not in the whole listing.
        return {m.captured(1), id.match(m.captured(1)).captured(1)};
    }

    static void sendMail(const AppServerProcess &server, const QString &subject, const QString &message)
    {
        auto c = loggedIn(server, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);
        // Only the subject, firm name, reply address and message are filled in. The call must
        // answer 1 for the mail to count as accepted.
        QCOMPARE(client.MailGonserCariNormal(QStringLiteral("WS-D"), subject, QStringLiteral("FİRMA"), {}, {}, {}, {}, {},
                                             {}, {}, {}, {}, {}, {}, QStringLiteral("bayi@ornek.test"), {}, message),
                 1);
    }

    // Waits for the sink to hold a message with the id; false after timeoutMs.
    bool waitForDelivery(const QString &messageId, int timeoutMs)
    {
        // Polls the sink every 100 ms until the deadline.
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (!m_sink->withMessageId(messageId).isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // Waits until the mail's state line matches; false after timeoutMs.
    bool waitForState(const QString &db, const QString &subject, const QString &pattern, int timeoutMs)
    {
        // Each poll runs the outbox listing again, every 200 ms.
        const QRegularExpression state(pattern);
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (state.match(listed(db, subject).state).hasMatch())
                return true;
            QThread::msleep(200);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // One sink, writing into the temporary folder, serves all tests. Tests that stop it start
        // it again before they wait for delivery.
        m_sink = std::make_unique<SmtpSink>(m_dir.filePath(QStringLiteral("maildir")));
        QString error;
        QVERIFY2(m_sink->start(&error), qPrintable(error));
    }

    void refusedMailOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no port") << QStringList{"--smtp", "mail.example"} << "--smtp must be HOST:PORT";
        QTest::newRow("port out of range") << QStringList{"--smtp", "mail.example:70000"} << "--smtp must be HOST:PORT";
        QTest::newRow("a user without --smtp") << QStringList{"--smtp-user", "u"} << "--smtp-user needs --smtp";
        QTest::newRow("a user without a password file")
            << QStringList{"--smtp", "127.0.0.1:25", "--smtp-user", "u"} << "go together";
        QTest::newRow("a password file that is not there")
            << QStringList{"--smtp", "127.0.0.1:25", "--smtp-user", "u", "--smtp-password-file", "/nonexistent/pw"}
            << "--smtp-password-file: /nonexistent/pw";
        // The password has no option of its own: it would show in the process list.
        QTest::newRow("a password on the command line")
            << QStringList{"--smtp", "127.0.0.1:25", "--smtp-password", "secret"} << "smtp-password";
        QTest::newRow("--mail-to not an address") << QStringList{"--smtp", "127.0.0.1:25", "--mail-to", "nobody"}
                                                  << "--mail-to must be a mail address";
    }

    void refusedMailOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess p;
        p.start(AppServerProcess::binary(), arguments);
        QVERIFY(p.waitForFinished(30000));
        // Every refused combination must end with exit code 2 and name the problem on standard
        // error.
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
    }

    void aRequestArrivesAsAReadableTurkishMail()
    {
        const QString db = database(QStringLiteral("send"));
        AppServerProcess server;
        QString error;
        QVERIFY2(server.start(smtpArguments(db), &error), qPrintable(error));
        const TSonucBilgisi me = userRecord(*loggedIn(server, QStringLiteral("WS-D")), QStringLiteral("WS-D"));

        // A long subject with Turkish capitals and small letters, used to check its encoding and
        // line folding below.
        const QString subject = QStringLiteral("Sipariş hakkında: ÇĞİÖŞÜ çğıöşü ve uzun bir başlık ki satıra sığmasın diye");
        sendMail(server, subject, QStringLiteral("Merhaba,\r\nİkinci satırda ğüşiöç."));
        // Only logged below, not checked; it measures how long delivery took after the call
        // returned.
        const qint64 answeredMs = QDateTime::currentMSecsSinceEpoch();
        // Committed before the answer: the outbox holds it as soon as the call returns.
        const ListedMail mail = listed(db, subject);
        QVERIFY2(!mail.messageId.isEmpty(), qPrintable(mail.state));
        QVERIFY2(waitForDelivery(mail.messageId, 30000), qPrintable(server.standardError()));

        const QList<QJsonObject> got = m_sink->withMessageId(mail.messageId);
        // Exactly one copy with this id has arrived.
        QCOMPARE(got.size(), 1);
        const QJsonObject m = got.first();
        qInfo("in the sink %lld ms after the call was answered",
              qint64(m.value(QStringLiteral("received_ms")).toDouble()) - answeredMs);
        QCOMPARE(m.value(QStringLiteral("subject")).toString(), subject);
        QCOMPARE(m.value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
        // No line of the stored message may exceed 78 characters, which the long subject would
        // break if it were not folded.
        QVERIFY(m.value(QStringLiteral("longest_line")).toInt() <= 78);
        // The recipient is the account's SaticiMail from the user record, not an address given in
        // the call.
        QVERIFY2(m.value(QStringLiteral("to")).toString().contains(me.SaticiMail), qPrintable(m.value("to").toString()));
        QVERIFY(m.value(QStringLiteral("reply_to")).toString().contains(QStringLiteral("bayi@ornek.test")));
        const QString body = m.value(QStringLiteral("body")).toString();
        // The CRLF in the sent message is expected as a plain newline in the body. The account
        // fields come from the same user record.
        for (const QString &part : {QStringLiteral("Mesaj: Merhaba,\nİkinci satırda ğüşiöç."),
                                    QStringLiteral("Firma Adı: FİRMA"), QStringLiteral("Cari Adı: ") + me.CariAdi,
                                    QStringLiteral("Cari Kodu: ") + me.carikod,
                                    QStringLiteral("Cari No: %1").arg(me.CARINO), QStringLiteral("bilgisayar WS-D")})
            QVERIFY2(body.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + body));
        QVERIFY(waitForState(db, subject, QStringLiteral("^sent "), 10000));
    }

    void aMailWaitsWhileTheSinkIsDownAndArrivesOnce()
    {
        const QString db = database(QStringLiteral("down"));
        AppServerProcess server;
        QString error;
        QVERIFY2(server.start(smtpArguments(db), &error), qPrintable(error));
        // The sink goes down after the server has started, so every attempt for the next mail is
        // refused.
        m_sink->stop();
        const QString subject = QStringLiteral("Sunucu kapalıyken");
        sendMail(server, subject, QStringLiteral("Bekleyen mail"));
        // Tried and refused at least twice, still queued with the reason.
        QVERIFY(waitForState(db, subject, QStringLiteral("^queued, ([2-9]|\\d\\d+) attempt\\(s\\) failed"), 20000));
        const ListedMail waiting = listed(db, subject);
        QVERIFY2(waiting.state.contains(QStringLiteral("last error: ")), qPrintable(waiting.state));

        // The server still sends to the port it was given at start, so delivery here needs the
        // sink listening there again.
        QVERIFY2(m_sink->start(&error), qPrintable(error));
        QVERIFY2(waitForDelivery(waiting.messageId, 30000), qPrintable(server.standardError()));
        QVERIFY(waitForState(db, subject, QStringLiteral("^sent "), 10000));
        QThread::msleep(2500);   // more than two retry periods: a second copy would have come by now
        QCOMPARE(m_sink->withMessageId(waiting.messageId).size(), 1);
    }

    void aMailQueuedWhenTheServerIsKilledIsSentAfterTheRestart()
    {
        const QString db = database(QStringLiteral("killed"));
        AppServerProcess first;
        QString error;
        QVERIFY2(first.start(smtpArguments(db), &error), qPrintable(error));
        m_sink->stop();
        const QString subject = QStringLiteral("Kesintiden önce");
        sendMail(first, subject, QStringLiteral("Kaybolmamalı"));
        // Killed without an orderly shutdown; the listing below reads the same database file
        // directly, and the mail must still be queued there.
        first.killNow();
        const ListedMail queued = listed(db, subject);
        QVERIFY2(queued.state.startsWith(QStringLiteral("queued")), qPrintable(queued.state));

        QVERIFY2(m_sink->start(&error), qPrintable(error));
        AppServerProcess second;
        // A new server on the same database file must pick up the queued mail and send it once,
        // now that the sink is up again.
        QVERIFY2(second.start(smtpArguments(db), &error), qPrintable(error));
        QVERIFY2(waitForDelivery(queued.messageId, 30000), qPrintable(second.standardError()));
        QVERIFY(waitForState(db, subject, QStringLiteral("^sent "), 10000));
        // The same wait as in the previous test, long enough that a duplicate sent after the
        // restart would already show up.
        QThread::msleep(2500);
        QCOMPARE(m_sink->withMessageId(queued.messageId).size(), 1);
    }
};

QTEST_MAIN(TestServerSmtp)
#include "test_server_smtp.moc"
