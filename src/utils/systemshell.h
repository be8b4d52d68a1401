#pragma once
// The desktop shell of a Linux workstation.

#include "shell.h"

namespace ravel {

class SystemShell final : public Shell {
public:
    // Hands the file or address to xdg-open.
    void openDocument(const QString &fileOrUrl) override;
    // xdg-open is on the PATH.
    bool canOpenAddresses() const override;
    bool startProgram(const QString &program, const QStringList &args) override;
    // Flushes the standard streams and ends the process without unwinding.
    [[noreturn]] void terminate(int exitCode) override;
};

} // namespace ravel
