/*
 * Chooses the process's default locale once at start-up. It looks at the first non-empty numeric
 * locale variable and falls back to Turkish (Turkey) when that names no real locale.
 */
#include "regionalsettings.h"

#include <QLocale>

namespace ravel {

bool HasOwnRegionalSettings(const QProcessEnvironment &env)
{
    QString name;
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        name = env.value(QString::fromLatin1(variable));
        if (!name.isEmpty())
            break;
    }
    if (name.isEmpty() || name == QLatin1String("POSIX"))
        return false;
    // For example, LANG=C.UTF-8 gives false, while LANG=tr_TR.UTF-8 gives true.
    return name != QLatin1String("C") && !name.startsWith(QLatin1String("C."));
}

void ApplyRegionalSettings()
{
    if (HasOwnRegionalSettings(QProcessEnvironment::systemEnvironment()))
        QLocale::setDefault(QLocale::system());
    else
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

} // namespace ravel
