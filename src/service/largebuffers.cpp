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
#endif
}

} // namespace ravel
