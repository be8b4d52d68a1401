#include "descriptorbudget.h"

#include <algorithm>
#include <sys/resource.h>

namespace ravel::server {

namespace {
constexpr int kBaseReserve = 64;          // standard streams, listeners, signal pipe, fonts, log
constexpr int kPerThreadReserve = 4;      // a wake-up descriptor; a worker's database, journal, shared memory
constexpr int kMostConnections = 20000;   // beyond this memory, not descriptors, is the bound
constexpr int kFewestConnections = 8;
} // namespace

DescriptorBudget budgetFor(quint64 openFileLimit, int threads, int webMost)
{
    DescriptorBudget b;
    b.openFileLimit = openFileLimit;
    b.reserve = kBaseReserve + kPerThreadReserve * threads;
    const qint64 usable = qMax<qint64>(0, qint64(qMin<quint64>(openFileLimit, 1u << 30)) - b.reserve);
    // An eighth for the web host, and an eighth of the rest left over for
    // the short moments when a refused connection is accepted to be closed.
    b.webConnections = int(qMin<qint64>(usable / 8, webMost));
    b.appConnections = int(std::clamp<qint64>((usable - b.webConnections) * 7 / 8, kFewestConnections, kMostConnections));
    return b;
}

quint64 raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? quint64(1) << 30 : quint64(limit.rlim_cur);
}

} // namespace ravel::server
