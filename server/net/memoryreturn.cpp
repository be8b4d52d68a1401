#include "memoryreturn.h"

#include "workerpool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ravel::server {

namespace {
constexpr int kOwnPagesFrom = 1024 * 1024;   // M_MMAP_THRESHOLD
constexpr int kKeepTopUpTo = 4 * 1024 * 1024;  // M_TRIM_THRESHOLD
} // namespace

void fixAllocatorThresholds()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
    mallopt(M_TRIM_THRESHOLD, kKeepTopUpTo);
#endif
}

MemoryReturn::MemoryReturn(const WorkerPool &pool, int checkEveryMs, QObject *parent) : QObject(parent), m_pool(pool)
{
    connect(&m_timer, &QTimer::timeout, this, &MemoryReturn::check);
    m_timer.start(checkEveryMs);
}

void MemoryReturn::check()
{
    const quint64 finished = m_pool.finished();
    // Quiet: no call finished since the last check and none runs now.
    const bool quiet = finished == m_seen && m_pool.inFlight() == 0;
    m_seen = finished;
    if (!quiet || finished == m_returnedAt)
        return;
    m_returnedAt = finished;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace ravel::server
