// Tuning the allocator for batch runs: glibc's thresholds for mapping and returning large blocks.
#include "platform/memory.h"

#include <cstdlib>  // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tintwell {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Blocks up to 32 MiB (the most glibc allows on 64-bit systems) come from the heap rather
    // than from a mapping of their own, and the heap's free top is not given back below 1 GiB.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

}  // namespace tintwell
