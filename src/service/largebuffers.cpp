#include "largebuffers.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#define RAVEL_GLIBC_MALLOC 1
#endif
#ifdef Q_OS_LINUX
#include <sys/mman.h>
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

void AdviseHugePages(const char *data, qsizetype size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    // Above the mapping threshold set here and in the server: such a buffer
    // has its own mapping, which goes back whole when it is freed, while
    // huge pages in the heap would stay under the small blocks that follow.
    constexpr qsizetype kOwnMapping = 32 * 1024 * 1024;
    constexpr quintptr kHugePage = 2 * 1024 * 1024;
    if (size <= kOwnMapping)
        return;
    // Only whole huge pages inside the buffer: the allocator's own header
    // and whatever shares the first and last pages stay as they are.
    const quintptr begin = (quintptr(data) + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace ravel
