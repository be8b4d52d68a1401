/*
 * Holds one atomically swappable shell pointer. shell() returns it while set, else a SystemShell
 * built on first use.
 */
#include "shell.h"

#include "systemshell.h"

#include <atomic>

namespace ravel {

namespace {
std::atomic<Shell *> installedShell{nullptr};
}

Shell &shell()
{
    if (Shell *installed = installedShell.load())
        return *installed;
    static SystemShell system;
    return system;
}

void installShell(Shell *s)
{
    installedShell.store(s);
}

} // namespace ravel
