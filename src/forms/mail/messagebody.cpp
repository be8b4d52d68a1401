/*
 * Converts a message box's text into the one-line form a mail request carries. MessageLines turns
 * every line break into "\n" and splits the text. MessageBodyText quotes the lines that need
 * quoting and joins them with commas.
 */
#include "messagebody.h"

namespace ravel {

namespace {

bool NeedsQuotes(const QString &line)
{
    for (const QChar c : line) {
        if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"')
            || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

QString Quoted(QString line)
{
    line.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // Example: say "hi" becomes "say ""hi""".
    return QLatin1Char('"') + line + QLatin1Char('"');
}

} // namespace

QStringList MessageLines(const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = plain.split(QLatin1Char('\n'));
    // split always returns at least one item, so last() is safe. For example "a\nb\n" gives a and
    // b, and "" gives no lines at all.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString MessageBodyText(const QStringList &lines)
{
    // Otherwise the one empty line would vanish, indistinguishable from none.
    if (lines.size() == 1 && lines.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(lines.size());
    for (const QString &line : lines)
        parts.append(NeedsQuotes(line) ? Quoted(line) : line);
    return parts.join(QLatin1Char(','));
}

} // namespace ravel
