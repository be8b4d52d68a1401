/*
 * Percent-encodes an address piece by piece. UrlEncode keeps a matched scheme and host untouched
 * and splits the rest at the first "#". The path with query and the fragment each go through
 * encodePart, which walks their UTF-8 bytes and keeps allowed characters and existing escapes.
 */
#include "urlencode.h"

#include <QRegularExpression>

namespace ravel {

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Characters an address carries as they are (RFC 3986 unreserved,
// sub-delimiters and the path and query separators).
bool carriedAsIs(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    static const char allowed[] = "-._~!$&'()*+,;=:@/?";
    for (const char *p = allowed; *p; ++p) {
        if (*p == c)
            return true;
    }
    return false;
}

QString encodePart(const QString &part)
{
    const QByteArray bytes = part.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // An escape needs two hex digits after "%". In "a%2" the bound test fails, so "%" becomes
        // "%25", while "%20" is kept.
        const bool escape = c == '%' && i + 2 < bytes.size()
                            && isHex(bytes.at(i + 1)) && isHex(bytes.at(i + 2));
        if (carriedAsIs(c) || escape) {
            out.append(c);
        } else {
            static const char digits[] = "0123456789ABCDEF";
            // Bytes of multi-byte characters are negative as char, so they are cast before their
            // two nibbles index the digit table.
            const auto byte = static_cast<unsigned char>(c);
            out.append('%').append(digits[byte >> 4]).append(digits[byte & 0x0F]);
        }
    }
    return QString::fromLatin1(out);
}

} // namespace

QString UrlEncode(const QString &url)
{
    static const QRegularExpression schemeAndHost(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)([^/?#]*)"));
    QString head;
    QString rest = url;
    const QRegularExpressionMatch m = schemeAndHost.match(url);
    if (m.hasMatch()) {
        head = m.captured(1) + m.captured(2);
        rest = url.mid(m.capturedLength(0));
    }

    QString fragment;
    // Only the first "#" splits. A later "#" lands in the fragment and, not being allowed, becomes
    // "%23".
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    const bool hasFragment = hash >= 0;
    if (hasFragment) {
        fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }

    QString result = head + encodePart(rest);
    if (hasFragment)
        result += QLatin1Char('#') + encodePart(fragment);
    return result;
}

} // namespace ravel
