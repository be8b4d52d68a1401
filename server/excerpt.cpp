/*
 * Both overloads end in the QString one, which cuts first and then blanks control characters, so
 * its work is bounded by maxChars.
 */
#include "excerpt.h"

namespace ravel::server {

QString excerpt(const QString &text, int maxChars)
{
    const bool cut = text.size() > maxChars;
    QString out = cut ? text.left(maxChars - 1) : text;
    // A trailing high surrogate is dropped so that the "…" never follows half a pair.
    if (cut && !out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return cut ? out + QChar(0x2026) : out;
}

QString excerpt(const char *text, int maxChars)
{
    // Only the start is decoded: an SQL error may quote megabytes.
    const QByteArrayView bytes(text);
    // UTF-8 needs at most 4 bytes per character, so 1200 bytes at the default always hold the
    // first 300 characters.
    return excerpt(QString::fromUtf8(bytes.first(qMin<qsizetype>(bytes.size(), 4 * qsizetype(maxChars)))), maxChars);
}

} // namespace ravel::server
