// The outbox sent for real: a mail request made through the client reaches
// an SMTP sink (Python's aiosmtpd writing a maildir) with its subject, text
// and the account's details; with the sink down it stays queued and arrives
// exactly once when the sink is back, also when the server was killed in
// between and restarted on the same database file.

#include "accountsfixture.h"
#include "fixedworkstation.h"
#include "scripteddialoghost.h"

#include "forms/mail/tmailform.h"
#include "service/serviceconnection.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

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

// The system's interpreter, the one the Debian package python3-aiosmtpd serves.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Reads every message of a maildir with Python's own mail parser, so that the
// server's encoding is checked by a decoder that is not ours.
const char *kReadMaildir = R"PY(
import email, email.policy, json, os, sys
out = []
for sub in ("new", "cur"):
    folder = os.path.join(sys.argv[1], sub)
    if not os.path.isdir(folder):
        continue
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        raw = open(path, "rb").read()
        m = email.message_from_bytes(raw, policy=email.policy.default)
        body = m.get_content() if m.get_content_type() == "text/plain" else ""
        out.append({"message_id": str(m["Message-ID"] or ""), "subject": str(m["Subject"] or ""),
                    "to": str(m["To"] or ""), "reply_to": str(m["Reply-To"] or ""),
                    "charset": m.get_content_charset() or "", "body": body.replace("\r\n", "\n"),
                    "longest_line": max(len(l) for l in raw.splitlines()),
                    "received_ms": int(os.stat(path).st_mtime * 1000)})
print(json.dumps(out))
)PY";

// An SMTP server on a fixed local port that keeps what it receives.
class SmtpSink {
public:
    explicit SmtpSink(QString maildir) : m_maildir(std::move(maildir))
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
    }
    ~SmtpSink() { stop(); }

    quint16 port() const { return m_port; }

    // False with *error set when aiosmtpd is missing or does not listen.
    bool start(QString *error)
    {
        m_process.setProgram(kPython);
        m_process.setArguments({QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"),
                                QStringLiteral("-l"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                                QStringLiteral("-c"), QStringLiteral("aiosmtpd.handlers.Mailbox"), m_maildir});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            *error = kPython + QStringLiteral(" did not start: ") + m_process.errorString();
            return false;
        }
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (m_process.state() != QProcess::Running) {
                *error = QStringLiteral("the SMTP sink (python3 -m aiosmtpd, Debian package python3-aiosmtpd) ended: ")
                         + QString::fromUtf8(m_process.readAll());
                return false;
            }
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            if (probe.waitForConnected(500))
                return true;
            m_process.waitForFinished(50);   // also takes in an early end
        }
        *error = QStringLiteral("the SMTP sink does not listen on port %1").arg(m_port);
        return false;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QJsonArray messages() const
    {
        QProcess p;
        p.start(kPython, {QStringLiteral("-c"), QString::fromUtf8(kReadMaildir), m_maildir});
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            throw std::runtime_error("reading the maildir failed: " + p.readAllStandardError().toStdString());
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }

    QList<QJsonObject> withMessageId(const QString &id) const
    {
        QList<QJsonObject> out;
        for (const QJsonValue &v : messages())
            if (v.toObject().value(QStringLiteral("message_id")).toString() == id)
                out.append(v.toObject());
        return out;
    }

private:
    QString m_maildir;
    quint16 m_port = 0;
    QProcess m_process;
};

// The block of one mail in `ravel-appserver --outbox`.
struct ListedMail {
    QString state;
    QString messageId;
};

} // namespace

class TestServerSmtp : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SmtpSink> m_sink;

    QString database(const QString &name) const { return m_dir.filePath(name + QStringLiteral(".db")); }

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
        const QRegularExpression block(QStringLiteral("\n  state: ([^\n]*)\n  Konu: ") + QRegularExpression::escape(subject)
                                       + QLatin1Char('\n'));
        const QRegularExpressionMatch m = block.match(listing);
        if (!m.hasMatch())
            return {QStringLiteral("not listed"), {}};
        static const QRegularExpression id(QStringLiteral("message-id (<[^>]+>)"));
        return {m.captured(1), id.match(m.captured(1)).captured(1)};
    }

    static void sendMail(const AppServerProcess &server, const QString &subject, const QString &message)
    {
        auto c = loggedIn(server, QStringLiteral("WS-D"));
        TServerMethods1Client client(*c);
        QCOMPARE(client.MailGonserCariNormal(QStringLiteral("WS-D"), subject, QStringLiteral("FİRMA"), {}, {}, {}, {}, {},
                                             {}, {}, {}, {}, {}, {}, QStringLiteral("bayi@ornek.test"), {}, message),
                 1);
    }

    // Waits for the sink to hold a message with the id; false after timeoutMs.
    bool waitForDelivery(const QString &messageId, int timeoutMs)
    {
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

        const QString subject = QStringLiteral("Sipariş hakkında: ÇĞİÖŞÜ çğıöşü ve uzun bir başlık ki satıra sığmasın diye");
        sendMail(server, subject, QStringLiteral("Merhaba,\r\nİkinci satırda ğüşiöç."));
        const qint64 answeredMs = QDateTime::currentMSecsSinceEpoch();
        // Committed before the answer: the outbox holds it as soon as the call returns.
        const ListedMail mail = listed(db, subject);
        QVERIFY2(!mail.messageId.isEmpty(), qPrintable(mail.state));
        QVERIFY2(waitForDelivery(mail.messageId, 30000), qPrintable(server.standardError()));

        const QList<QJsonObject> got = m_sink->withMessageId(mail.messageId);
        QCOMPARE(got.size(), 1);
        const QJsonObject m = got.first();
        qInfo("in the sink %lld ms after the call was answered",
              qint64(m.value(QStringLiteral("received_ms")).toDouble()) - answeredMs);
        QCOMPARE(m.value(QStringLiteral("subject")).toString(), subject);
        QCOMPARE(m.value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
        QVERIFY(m.value(QStringLiteral("longest_line")).toInt() <= 78);
        QVERIFY2(m.value(QStringLiteral("to")).toString().contains(me.SaticiMail), qPrintable(m.value("to").toString()));
        QVERIFY(m.value(QStringLiteral("reply_to")).toString().contains(QStringLiteral("bayi@ornek.test")));
        const QString body = m.value(QStringLiteral("body")).toString();
        for (const QString &part : {QStringLiteral("Mesaj: Merhaba,\nİkinci satırda ğüşiöç."),
                                    QStringLiteral("Firma Adı: FİRMA"), QStringLiteral("Cari Adı: ") + me.CariAdi,
                                    QStringLiteral("Cari Kodu: ") + me.carikod,
                                    QStringLiteral("Cari No: %1").arg(me.CARINO), QStringLiteral("bilgisayar WS-D")})
            QVERIFY2(body.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + body));
        QVERIFY(waitForState(db, subject, QStringLiteral("^sent "), 10000));
    }

    // The dealer's own way: "Mail Gönder" on the real form, its worker and
    // its message; the sink gets the subject, the account and the lines.
    void aMailFromTheClientFormArrives()
    {
        const QString db = database(QStringLiteral("form"));
        AppServerProcess server;
        QString error;
        QVERIFY2(server.start(smtpArguments(db), &error), qPrintable(error));
        FixedWorkstation workstation;
        workstation.setDiskSerial(QStringLiteral("WS-D"));
        ScriptedDialogHost dialogs;
        ServiceConnection main;
        server.configure(main, QStringLiteral("WS-D"));
        const TSonucBilgisi me = userRecord(*loggedIn(server, QStringLiteral("WS-D")), QStringLiteral("WS-D"));

        auto form = Tmailform::Ac(nullptr, main, me);
        form->show();
        const QString subject = QStringLiteral("Sipariş hakkında");
        form->baslik->setText(subject);
        form->konu->setPlainText(QStringLiteral("Merhaba,\n\n\"Fren\" balatası, 4 adet"));
        form->Gonder->click();
        QVERIFY(QTest::qWaitFor([&] { return !form->sending(); }, 30000));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Mail Gönderildi !")});

        const ListedMail mail = listed(db, subject);
        QVERIFY2(!mail.messageId.isEmpty(), qPrintable(mail.state));
        QVERIFY2(waitForDelivery(mail.messageId, 30000), qPrintable(server.standardError()));
        const QList<QJsonObject> got = m_sink->withMessageId(mail.messageId);
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first().value(QStringLiteral("subject")).toString(), subject);
        const QString body = got.first().value(QStringLiteral("body")).toString();
        // The message travels in the form's body form (quoted lines) and
        // is kept as it came.
        for (const QString &part : {QStringLiteral("Cari Adı: ") + me.CariAdi, QStringLiteral("Cari No: %1").arg(me.CARINO),
                                    QStringLiteral("Mesaj: \"Merhaba,\",,\"\"\"Fren\"\" balatası, 4 adet\"")})
            QVERIFY2(body.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + body));
    }

    void aMailWaitsWhileTheSinkIsDownAndArrivesOnce()
    {
        const QString db = database(QStringLiteral("down"));
        AppServerProcess server;
        QString error;
        QVERIFY2(server.start(smtpArguments(db), &error), qPrintable(error));
        m_sink->stop();
        const QString subject = QStringLiteral("Sunucu kapalıyken");
        sendMail(server, subject, QStringLiteral("Bekleyen mail"));
        // Tried and refused at least twice, still queued with the reason.
        QVERIFY(waitForState(db, subject, QStringLiteral("^queued, ([2-9]|\\d\\d+) attempt\\(s\\) failed"), 20000));
        const ListedMail waiting = listed(db, subject);
        QVERIFY2(waiting.state.contains(QStringLiteral("last error: ")), qPrintable(waiting.state));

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
        first.killNow();
        const ListedMail queued = listed(db, subject);
        QVERIFY2(queued.state.startsWith(QStringLiteral("queued")), qPrintable(queued.state));

        QVERIFY2(m_sink->start(&error), qPrintable(error));
        AppServerProcess second;
        QVERIFY2(second.start(smtpArguments(db), &error), qPrintable(error));
        QVERIFY2(waitForDelivery(queued.messageId, 30000), qPrintable(second.standardError()));
        QVERIFY(waitForState(db, subject, QStringLiteral("^sent "), 10000));
        QThread::msleep(2500);
        QCOMPARE(m_sink->withMessageId(queued.messageId).size(), 1);
    }
};

QTEST_MAIN(TestServerSmtp)
#include "test_server_smtp.moc"
