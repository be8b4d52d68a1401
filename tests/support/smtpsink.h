#pragma once
// An SMTP server for tests: Python's aiosmtpd (Debian's python3-aiosmtpd)
// on a free local port writing a maildir, read back with Python's own mail
// parser so that the server's encoding is checked by a decoder that is not
// ours.

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

namespace ravel::test {

// The system's interpreter, the one the Debian package python3-aiosmtpd serves.
inline const QString kPython = QStringLiteral("/usr/bin/python3");

// Reads every message of a maildir with Python's own mail parser, so that the
// server's encoding is checked by a decoder that is not ours.
inline const char *kReadMaildir = R"PY(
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

} // namespace ravel::test
