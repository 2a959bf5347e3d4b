#include "data/largepages.h"

#include <cstdint>
#include <cstdlib>

// The sanitizers bring an allocator of their own.
#if defined(__SANITIZE_ADDRESS__)
#define TAGMILL_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAGMILL_OWN_ALLOCATOR 1
#endif
#endif

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

bool LargePages::prepareHeap()
{
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(TAGMILL_OWN_ALLOCATOR)
    // Blocks below this size come from the heap instead of mappings of their
    // own (which would be touched page by page again).
    if (mallopt(M_MMAP_THRESHOLD, 32 << 20) != 1 || mallopt(M_TRIM_THRESHOLD, 64 << 20) != 1)
        return false;
    // Grows the heap by the prepared size at its top; freed at once, the
    // block joins the top again, untouched, and later blocks are cut from it.
    void* block = std::malloc(PreparedBytes);
    if (!block)
        return false;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = first & ~(page - 1);
    const std::uintptr_t end = (first + PreparedBytes) & ~(page - 1);
    const bool advised = madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0;
    std::free(block);
    return advised;
#else
    return false;
#endif
}
