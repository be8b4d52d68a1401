/*
 * Holds one atomically swappable workstation pointer. workstation() returns it while set, else a
 * SystemWorkstation built on first use.
 */
#include "workstation.h"

#include "systemworkstation.h"

#include <atomic>

namespace ravel {

namespace {
std::atomic<Workstation *> installedWorkstation{nullptr};
}

Workstation &workstation()
{
    if (Workstation *installed = installedWorkstation.load())
        return *installed;
    static SystemWorkstation system;
    return system;
}

void installWorkstation(Workstation *ws)
{
    installedWorkstation.store(ws);
}

} // namespace ravel
