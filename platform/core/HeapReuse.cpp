#include "platform/core/HeapReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace norvane::core {

void keepFreedHeap()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MB (the most the library allows) come from the heap rather than from a
    // mapping of their own that is unmapped when freed, and up to 64 MB free at the top of the
    // heap stay there. Setting both also turns off the library's own moving thresholds.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace norvane::core
