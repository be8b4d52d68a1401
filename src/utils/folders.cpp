#include "folders.h"

#include "workstation.h"

#include <QDir>

namespace ravel {

namespace {

QString withoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString DocumentsFolder(const Workstation &ws)
{
    return withoutTrailingSeparator(ws.documentsFolder());
}

QString DataFolder(const Workstation &ws)
{
    const QString base = withoutTrailingSeparator(ws.configFolder());
    const QString folder = base + QStringLiteral("/ravelotomotiv");
    // mkpath rather than a single level: on a fresh account the XDG
    // configuration base itself may not exist yet.
    if (!base.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

QString LocalDataFolder(const Workstation &ws)
{
    return withoutTrailingSeparator(ws.localDataFolder());
}

QString DocumentsFolder() { return DocumentsFolder(workstation()); }
QString DataFolder() { return DataFolder(workstation()); }
QString LocalDataFolder() { return LocalDataFolder(workstation()); }

} // namespace ravel
