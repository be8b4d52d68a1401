#include "largebuffers.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ravel {

void KeepLargeFrameBuffers()
{
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
    // 32 MB is the largest threshold the allocator accepts on 64-bit.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

} // namespace ravel
