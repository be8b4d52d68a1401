#pragma once
// The shell seam: opening a file or address with the desktop, starting a
// program and ending the process. Tests install a recording shell.

#include <QString>
#include <QStringList>

namespace ravel {

class Shell {
public:
    virtual ~Shell() = default;
    // Opens a file or an address with the desktop's default application.
    virtual void openDocument(const QString &fileOrUrl) = 0;
    // Whether the desktop has a program that opens web addresses.
    virtual bool canOpenAddresses() const = 0;
    // Starts a program detached from this process; false when it cannot start.
    virtual bool startProgram(const QString &program, const QStringList &args) = 0;
    // Ends the process at once with the exit code; no window is closed first.
    virtual void terminate(int exitCode) = 0;
};

// The installed shell, or the system's shell when none is installed.
Shell &shell();
// Installs a shell; the caller keeps ownership. nullptr restores the system's.
void installShell(Shell *shell);

} // namespace ravel
