#pragma once
// Hands one finished message to an SMTP server through libcurl: STARTTLS
// where the server offers it, AUTH when a user is given.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

namespace ravel::server {

struct SmtpSettings {
    QString host;              // name or address; an IPv6 address in brackets
    quint16 port = 25;
    QString user;              // empty: no AUTH
    QString password;
};

struct SmtpResult {
    bool accepted = false;     // the server took the message for every recipient
    QString error;             // why not, for the log and the outbox
};

class SmtpTransport {
public:
    // No attempt takes longer: connecting, then the whole conversation.
    static constexpr long kConnectTimeoutSeconds = 10;
    static constexpr long kTransferTimeoutSeconds = 120;

    explicit SmtpTransport(SmtpSettings settings);

    // Blocks until the server has answered the end of the message, failed,
    // or `abort` turned true (then not accepted).
    SmtpResult send(const QString &from, const QStringList &recipients, const QByteArray &message,
                    const std::atomic<bool> &abort) const;

private:
    SmtpSettings m_settings;
};

} // namespace ravel::server
