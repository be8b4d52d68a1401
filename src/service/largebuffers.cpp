#include "largebuffers.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#define RAVEL_GLIBC_MALLOC 1
#endif

namespace ravel {

void AvoidFastBinSweeps()
{
#ifdef RAVEL_GLIBC_MALLOC
    mallopt(M_MXFAST, 0);
#endif
}

void KeepLargeFrameBuffers()
{
    AvoidFastBinSweeps();
#ifdef RAVEL_GLIBC_MALLOC
    // 32 MB is the largest threshold the allocator accepts on 64-bit.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    // One heap for all threads: tables filled on a worker and freed on the
    // user-interface thread otherwise leave each worker's heap fragmented,
    // and the resident size creeps up by a fifth over repeated tab loads.
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace ravel
