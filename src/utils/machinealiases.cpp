/*
 * Turns alias text into a lookup table. parseAliases splits the text on a separator and keeps
 * KEY=VALUE pairs. loadAliases parses the file with one entry a line, then lays the environment's
 * semicolon-separated entries over that table. deploymentAliases supplies the fixed variable name
 * and path.
 */
#include "machinealiases.h"

#include <QFile>
#include <QStringList>

namespace ravel {

AliasTable parseAliases(const QString &text, QChar separator)
{
    AliasTable table;
    const QStringList entries = text.split(separator, Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const QString trimmed = entry.trimmed();
        // The check runs after trimming, so an indented "#" line is skipped as well.
        if (trimmed.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        // indexOf gives -1 with no "=" and 0 for a leading "=", so both "ABC" and "=X" are
        // skipped.
        if (eq <= 0)
            continue;
        const QString key = trimmed.left(eq).trimmed();
        if (!key.isEmpty())
            table.insert(key, trimmed.mid(eq + 1).trimmed());
    }
    return table;
}

AliasTable loadAliases(const QString &environmentValue, const QString &filePath)
{
    AliasTable table;
    QFile file(filePath);
    // An empty path or a file that cannot be opened leaves the table empty. Splitting on "\n"
    // leaves any "\r" at a line end, but trimming removes it.
    if (!filePath.isEmpty() && file.open(QIODevice::ReadOnly))
        table = parseAliases(QString::fromUtf8(file.readAll()), QLatin1Char('\n'));
    const AliasTable fromEnvironment = parseAliases(environmentValue, QLatin1Char(';'));
    for (auto it = fromEnvironment.cbegin(); it != fromEnvironment.cend(); ++it)
        table.insert(it.key(), it.value());
    return table;
}

AliasTable deploymentAliases()
{
    return loadAliases(qEnvironmentVariable("RAVEL_MACHINE_ALIASES"),
                       QStringLiteral("/etc/ravel/machine-aliases"));
}

} // namespace ravel
