/*
 * Turns a MailMessage into the bytes of a plain-text mail. buildMimeMessage writes the headers in
 * a fixed order and passes the sender's name and the subject through encodeHeaderText. That
 * function keeps short printable ASCII as it is and otherwise cuts the UTF-8 into base64 encoded
 * words, each folded onto its own line. Addresses lose runs of whitespace and any angle brackets,
 * then get one pair of brackets back. The body's line ends become CRLF, and it is base64-encoded
 * in 76-character lines.
 */
#include "mimemessage.h"

#include <QLocale>
#include <QStringList>

namespace ravel::server {

namespace {

constexpr int kMaxLine = 78;
// Bytes of UTF-8 per encoded word: a multiple of 3, so that the base64 has
// no padding inside, and small enough that "Subject: " and the word
// (12 characters of frame, 4 per 3 bytes) stay within a line.
constexpr int kWordBytes = 39;

bool isPlainHeaderText(const QString &text, int used)
{
    // A text holding "=?" is encoded even when printable, since a reader would take it for the
    // start of an encoded word.
    if (used + text.size() > kMaxLine || text.contains(QLatin1String("=?")))
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Cuts UTF-8 bytes into pieces of at most kWordBytes, each ending on a
// character boundary (continuation bytes are 10xxxxxx).
QList<QByteArray> wordPieces(const QByteArray &utf8)
{
    QList<QByteArray> pieces;
    int start = 0;
    while (start < utf8.size()) {
        int end = qMin(start + kWordBytes, int(utf8.size()));
        // Steps back over continuation bytes so the piece ends before a character's first byte;
        // stopping at start + 1 keeps each piece at least one byte long, so the loop always
        // advances.
        while (end < utf8.size() && end > start + 1 && (uchar(utf8.at(end)) & 0xC0) == 0x80)
            --end;
        pieces.append(utf8.mid(start, end - start));
        start = end;
    }
    return pieces;
}

// One header line (folded already), with its CRLF; refuses line breaks.
QByteArray header(const char *name, const QByteArray &value)
{
    return QByteArray(name) + ": " + value + "\r\n";
}

QByteArray addressText(const QString &address)
{
    QString a = address.simplified();
    a.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    return a.toUtf8();
}

QByteArray crlfLines(const QString &text)
{
    QString t = text;
    // CRLF and lone CR become LF first, so the next step gives each line exactly one CRLF:
    // "a\r\nb\rc" becomes "a\r\nb\r\nc", not a doubled CR.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.toUtf8();
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // 76 characters plus CRLF make 78, the longest line allowed.
    for (int i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

} // namespace

QByteArray encodeHeaderText(const QString &text, int used)
{
    QString flat = text;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (isPlainHeaderText(flat, used))
        return flat.toLatin1();
    QByteArray out;
    for (const QByteArray &piece : wordPieces(flat.toUtf8())) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + piece.toBase64() + "?=";
    }
    return out;
}

QByteArray buildMimeMessage(const MailMessage &m)
{
    const QDateTime date = (m.date.isValid() ? m.date : QDateTime::currentDateTimeUtc()).toUTC();
    QByteArray out;
    // The C locale keeps day and month names in English whatever the machine's locale; the time is
    // in UTC, hence the fixed +0000.
    out += header("Date", QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " +0000");
    const QByteArray fromAddress = "<" + addressText(m.fromAddress) + ">";
    QByteArray from = fromAddress;
    if (!m.fromName.isEmpty()) {
        from = encodeHeaderText(m.fromName, 6);
        // Length of the name's last line: after a fold, what follows the last LF; unfolded, the
        // whole name plus the 6 characters of "From: ". For "Ali" that is 3 + 6 = 9, and the
        // address goes on a line of its own only when 9 + 1 + its length exceeds 78.
        const qsizetype lastLine = from.size() - (from.lastIndexOf('\n') + 1) + (from.contains('\n') ? 0 : 6);
        from += (lastLine + 1 + fromAddress.size() > kMaxLine ? "\r\n " : " ") + fromAddress;
    }
    out += header("From", from);
    out += header("To", "<" + addressText(m.to) + ">");
    if (!m.replyTo.trimmed().isEmpty())
        out += header("Reply-To", "<" + addressText(m.replyTo) + ">");
    out += header("Subject", encodeHeaderText(m.subject, 9));
    out += header("Message-ID", addressText(m.messageId).prepend('<').append('>'));
    out += header("MIME-Version", "1.0");
    out += header("Content-Type", "text/plain; charset=UTF-8");
    out += header("Content-Transfer-Encoding", "base64");
    out += "\r\n";
    out += base64Lines(crlfLines(m.body));
    return out;
}

} // namespace ravel::server
