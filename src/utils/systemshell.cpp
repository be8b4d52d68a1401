#include "systemshell.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

namespace ravel {

void SystemShell::openDocument(const QString &fileOrUrl)
{
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {fileOrUrl}))
        qWarning("ravel: xdg-open could not be started for %s", qUtf8Printable(fileOrUrl));
}

bool SystemShell::canOpenAddresses() const
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

bool SystemShell::startProgram(const QString &program, const QStringList &args)
{
    return QProcess::startDetached(program, args);
}

void SystemShell::terminate(int exitCode)
{
    // Refusals and cancels end the program on the spot: no window gets a
    // close event and no destructor runs, only buffered output is kept.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(exitCode);
}

} // namespace ravel
