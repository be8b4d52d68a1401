/*
 * Formats the accounting store's outbox as plain text, one block per mail: a header line, a state
 * line from deliveryState, the subject, and the body with each line indented by two spaces.
 */
#include "outboxlisting.h"

#include "server/storage/accountingstore.h"

namespace ravel::server {

namespace {

// There are three cases. A valid sentAt means sent. Zero attempts means queued and not yet tried.
// Otherwise the mail is queued after failures, with the next attempt time and the last error.
QString deliveryState(const OutboxMail &m)
{
    if (m.sentAt.isValid())
        return QStringLiteral("sent %1 after %2 attempt(s), message-id %3")
            .arg(m.sentAt.toString(Qt::ISODate)).arg(m.attempts).arg(m.messageId);
    if (m.attempts == 0)
        return QStringLiteral("queued, message-id %1").arg(m.messageId);
    return QStringLiteral("queued, %1 attempt(s) failed, next %2, message-id %3, last error: %4")
        .arg(m.attempts).arg(m.nextAttemptAt.toString(Qt::ISODate), m.messageId, m.lastError);
}

} // namespace

QString outboxListing(Storage &storage)
{
    const QList<OutboxMail> mails = storage.accounting().outbox();
    if (mails.isEmpty())
        return QStringLiteral("outbox is empty\n");
    QString out;
    for (const OutboxMail &m : mails) {
        out += QStringLiteral("#%1 %2 %3 to=%4 reply-to=%5 user=%6 account=%7 machine=%8\n")
                   .arg(m.id)
                   .arg(m.createdAt.toString(Qt::ISODate), m.method, m.recipient, m.replyTo)
                   .arg(m.user)
                   .arg(m.account)
                   .arg(m.machineId);
        out += QStringLiteral("  state: ") + deliveryState(m) + QLatin1Char('\n');
        out += QStringLiteral("  Konu: ") + m.subject + QLatin1Char('\n');
        // split keeps empty parts. For example, a body "a\nb\n" gives the lines "  a", "  b" and a
        // last line of only two spaces.
        for (const QString &line : m.body.split(QLatin1Char('\n')))
            out += QStringLiteral("  ") + line + QLatin1Char('\n');
    }
    return out;
}

} // namespace ravel::server
