/*
 * Resolves the client's folders from a Workstation and creates them on demand. Each folder
 * function trims trailing slashes from the workstation's path, then passes a non-empty result
 * through created(), which calls EnsureFolder and returns the path whatever the outcome.
 * EnsureFolder does the work with std::filesystem::create_directories and turns its error code
 * into a Turkish reason.
 */
#include "folders.h"

#include "workstation.h"

#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace ravel {

namespace {

// Keeps a lone "/" intact: "/home/u//" becomes "/home/u", while "/" stays "/".
QString withoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The reason a folder could not be made, in the user's language.
QString reasonText(const std::error_code &ec)
{
    // Known errno values get a Turkish phrase; any other code falls back to the system's own
    // message, read in the local 8-bit encoding.
    switch (ec.value()) {
    case EACCES: case EPERM: return QStringLiteral("erişim izni yok");
    case EEXIST: case ENOTDIR: return QStringLiteral("yolda aynı adlı bir dosya var");
    case ENOSPC: case EDQUOT: return QStringLiteral("diskte yer kalmadı");
    case EROFS: return QStringLiteral("disk salt okunur");
    case ENAMETOOLONG: return QStringLiteral("klasör adı çok uzun");
    default: return QString::fromLocal8Bit(ec.message().c_str());
    }
}

// Returns folder even when creation failed; the failure only shows when a writer later calls
// EnsureFolder with an error string.
QString created(const QString &folder)
{
    EnsureFolder(folder);
    return folder;
}

} // namespace

bool EnsureFolder(const QString &folder, QString *error)
{
    if (folder.isEmpty()) {
        if (error)
            *error = QStringLiteral("Klasör belirlenemedi.");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), ec);
    // A clean result is still checked with isDir, so a path that exists but is not a folder fails
    // too and is reported as not a directory.
    if (!ec && QFileInfo(folder).isDir())
        return true;
    if (!ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (error)
        *error = QStringLiteral("\"%1\" klasörü oluşturulamadı: %2.").arg(folder, reasonText(ec));
    return false;
}

QString DocumentsFolder(const Workstation &ws)
{
    const QString folder = withoutTrailingSeparator(ws.documentsFolder());
    return folder.isEmpty() ? folder : created(folder);
}

QString DataFolder(const Workstation &ws)
{
    const QString base = withoutTrailingSeparator(ws.configFolder());
    const QString folder = base + QStringLiteral("/ravelotomotiv");
    return base.isEmpty() ? folder : created(folder);
}

QString LocalDataFolder(const Workstation &ws)
{
    const QString folder = withoutTrailingSeparator(ws.localDataFolder());
    return folder.isEmpty() ? folder : created(folder);
}

QString DocumentsFolder() { return DocumentsFolder(workstation()); }
QString DataFolder() { return DataFolder(workstation()); }
QString LocalDataFolder() { return LocalDataFolder(workstation()); }

} // namespace ravel
