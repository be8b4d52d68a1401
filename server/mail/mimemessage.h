#pragma once
// A plain-text mail as the bytes an SMTP server takes: headers in US-ASCII
// (texts outside it as RFC 2047 encoded words), the body in UTF-8 as base64,
// every line ending in CRLF and none longer than 78 characters.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace ravel::server {

struct MailMessage {
    QString fromName;          // display name of the sender, may be Turkish
    QString fromAddress;
    QString to;                // one address
    QString replyTo;           // empty: no Reply-To header
    QString subject;
    QString body;              // lines end in LF or CRLF
    QString messageId;         // "<...@...>"
    QDateTime date;
};

// The message, ready to be sent.
QByteArray buildMimeMessage(const MailMessage &message);

// A header's text: as it is when it is printable US-ASCII and short,
// otherwise as encoded words (=?UTF-8?B?...?=) folded onto lines of their
// own; a multi-byte character is never split between two words. Line
// breaks in the text become blanks. `used` is how much of the first line the
// header's name takes ("Subject: " is 9).
QByteArray encodeHeaderText(const QString &text, int used);

} // namespace ravel::server
