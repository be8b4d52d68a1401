/*
 * Turns raw request bytes into name-to-value maps in two ways. parseFormBody splits a body on '&'
 * and '=' and decodes each side with decodeComponent. That function undoes '+' and %XX escapes,
 * then requires valid UTF-8 with no control characters besides line breaks and tabs, and any flaw
 * discards the whole body. parseLenientQuery instead looks for a fixed list of keys in the raw
 * query and lets each value run until a later key begins. It decodes each value with Qt's percent
 * decoding.
 */
#include "formencoding.h"

#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

namespace ravel::server {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<QString> decodeComponent(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%') {
            // Two characters must follow '%': for "%4" at the end, i+2 reaches the size and the
            // component is refused.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue(text.at(i + 1));
            const int low = hexValue(text.at(i + 2));
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes += char(high * 16 + low);
            i += 2;
        } else {
            bytes += c;
        }
    }
    // Decoding runs only after every escape has been turned into a byte, so a multi-byte character
    // spread over several %XX escapes is read as one character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    for (const QChar ch : decoded) {
        if ((ch.unicode() < 0x20 && ch != u'\n' && ch != u'\r' && ch != u'\t') || ch.unicode() == 0x7F)
            return std::nullopt;
    }
    return decoded;
}

} // namespace

std::optional<FormFields> parseFormBody(const QByteArray &body, int maxFields)
{
    FormFields fields;
    if (body.isEmpty())
        return fields;
    const QList<QByteArray> pairs = body.split('&');
    // The limit counts pieces before empty ones are skipped, so "a=1&&b=2" counts as three.
    if (pairs.size() > maxFields)
        return std::nullopt;
    for (const QByteArray &pair : pairs) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        // A pair without '=' is a name whose value is empty.
        const std::optional<QString> name = decodeComponent(QByteArrayView(pair).first(eq < 0 ? pair.size() : eq));
        const std::optional<QString> value =
            decodeComponent(eq < 0 ? QByteArrayView() : QByteArrayView(pair).sliced(eq + 1));
        if (!name || !value || name->isEmpty() || fields.contains(*name))
            return std::nullopt;
        fields.insert(*name, *value);
    }
    return fields;
}

FormFields parseLenientQuery(const QByteArray &rawQuery, const QStringList &keys)
{
    FormFields fields;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const QByteArray key = keys.at(k).toUtf8() + '=';
        qsizetype start = 0;
        // A key matches only at the very start or right after '&', so looking for "id=" never
        // matches inside "cid=".
        if (rawQuery.startsWith(key)) {
            start = key.size();
        } else {
            start = rawQuery.indexOf('&' + key);
            if (start < 0)
                continue;
            start += key.size() + 1;
        }
        // The value ends where the last of the following keys begins, so a
        // stray "&x=" inside a firm name stays in the name.
        qsizetype end = rawQuery.size();
        // With keys firm then amount and the query "firm=A&x=1&amount=5", firm runs up to
        // "&amount=" and reads "A&x=1".
        for (qsizetype next = k + 1; next < keys.size(); ++next) {
            const qsizetype at = rawQuery.lastIndexOf('&' + keys.at(next).toUtf8() + '=');
            if (at >= start && at < end)
                end = at;
        }
        fields.insert(keys.at(k), QUrl::fromPercentEncoding(rawQuery.mid(start, end - start)));
    }
    return fields;
}

} // namespace ravel::server
