/*
 * Builds the MailMessage for one outbox mail. The body is the request's text, then a blank line,
 * then the sender's account details with another blank line when there is an account, then a last
 * line naming the request's method, time, user and machine. Sender name and address come from the
 * MailAddressing, whose forcedRecipient overrides the mail's own recipient.
 */
#include "outboxmessage.h"

#include <QStringList>

namespace ravel::server {

namespace {

// Trims each part and drops blank ones, so a missing second address line leaves no stray
// separator.
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList filled;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            filled.append(p.trimmed());
    return filled.join(separator);
}

QStringList accountLines(const Account &a)
{
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Cari No"), QString::number(a.number)},
        {QStringLiteral("Cari Kodu"), a.code},
        {QStringLiteral("Cari Adı"), a.name},
        {QStringLiteral("Adres"), joined({a.address1, a.address2}, QStringLiteral(" "))},
        {QStringLiteral("İlçe / Şehir"), joined({a.district, a.city}, QStringLiteral(" / "))},
        {QStringLiteral("Telefon"), joined({a.phone1, a.phone2, a.gsm}, QStringLiteral(", "))},
        {QStringLiteral("Fax"), a.fax1},
        {QStringLiteral("E-posta"), a.email},
        {QStringLiteral("Vergi Dairesi / No"), joined({a.taxOffice, a.taxNumber}, QStringLiteral(" / "))},
        {QStringLiteral("Yetkili"), a.contact},
    };
    // The heading always comes first; a row whose value is blank is left out.
    QStringList out{QStringLiteral("Cari Bilgileri")};
    for (const auto &[caption, value] : rows)
        if (!value.trimmed().isEmpty())
            out.append(caption + QStringLiteral(": ") + value);
    return out;
}

} // namespace

MailMessage outboxMessage(const OutboxMail &mail, const std::optional<Account> &account,
                          const MailAddressing &addressing)
{
    QStringList body{mail.body, QString()};
    if (account)
        body += accountLines(*account) + QStringList{QString()};
    body.append(QStringLiteral("İstek: %1, %2 UTC, kullanıcı %3, bilgisayar %4")
                    .arg(mail.method, mail.createdAt.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                    .arg(mail.user)
                    .arg(mail.machineId));

    MailMessage m;
    m.fromName = addressing.fromName;
    m.fromAddress = addressing.fromAddress;
    m.to = addressing.forcedRecipient.isEmpty() ? mail.recipient : addressing.forcedRecipient;
    m.replyTo = mail.replyTo;
    m.subject = mail.subject.trimmed();
    // Lines are joined with LF only; buildMimeMessage turns them into CRLF.
    m.body = body.join(QLatin1Char('\n'));
    m.messageId = mail.messageId;
    // The request's creation time, so a mail sent again keeps its Date; an invalid one makes
    // buildMimeMessage use the current time.
    m.date = mail.createdAt;
    return m;
}

} // namespace ravel::server
