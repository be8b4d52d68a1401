#include "memoryreturn.h"

#include "workerpool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <cstdlib>
#endif

namespace ravel::server {

namespace {
constexpr int kOwnPagesFrom = 32 * 1024 * 1024;    // M_MMAP_THRESHOLD
constexpr int kKeepTopUpTo = 128 * 1024 * 1024;    // M_TRIM_THRESHOLD while serving
constexpr int kTrimHeapsTo = 1024 * 1024;          // M_TRIM_THRESHOLD while returning
constexpr int kOwnHeapTouch = 256 * 1024;          // freed on a worker: wakes its heap's trim
constexpr int kReturnTimeoutMs = 1000;

// The C library trims a thread heap's top only when a large block is freed
// on that heap: a block taken and freed on the worker itself does it.
void trimOwnHeap()
{
#if defined(__GLIBC__)
    void *block = std::malloc(kOwnHeapTouch);
    std::free(block);
#endif
}
} // namespace

void fixAllocatorThresholds(int workers)
{
#if defined(__GLIBC__)
    // One heap per worker at most: the workers make their heaps as they
    // start, so every heap belongs to a worker that can trim it; other
    // threads (readers, the halves of a large table) share them.
    mallopt(M_ARENA_MAX, workers);
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
    mallopt(M_TRIM_THRESHOLD, kKeepTopUpTo);
#else
    Q_UNUSED(workers);
#endif
}

MemoryReturn::MemoryReturn(WorkerPool &pool, int checkEveryMs, QObject *parent) : QObject(parent), m_pool(pool)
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
    // While serving, heaps keep their free tops for the next large call
    // (faulting in a catalogue's worth of pages again costs more than the
    // call); once quiet they give them back, and free blocks inside too.
    mallopt(M_TRIM_THRESHOLD, kTrimHeapsTo);
    m_pool.runOnEveryThread(trimOwnHeap, kReturnTimeoutMs);
    malloc_trim(0);
    mallopt(M_TRIM_THRESHOLD, kKeepTopUpTo);
#endif
}

} // namespace ravel::server
