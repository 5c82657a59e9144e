#include "platform/MemoryPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brivon {

bool ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // Setting either threshold turns off the library's own raising of both.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, int(kLargeBlockBytes)) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, int(kLargeBlockBytes)) == 1;
    return mapped && trimmed;
#else
    return false;
#endif
}

}  // namespace brivon
