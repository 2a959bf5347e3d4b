#include "shell/largepages.h"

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
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(TAGMILL_OWN_ALLOCATOR)
// The heap's stretch below the first large page's boundary, kept for the
// process's life.
void* keptBelowBoundary = nullptr;

// The size of the system's large pages (2 MB on x86-64); 0 where it has none.
std::size_t largePageSize()
{
    const int file = open("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[32] = {};
    const ssize_t read = ::read(file, text, sizeof text - 1);
    close(file);
    return read > 0 ? std::strtoull(text, nullptr, 10) : 0;
}
#endif
} // namespace

bool LargePages::prepareHeap()
{
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(TAGMILL_OWN_ALLOCATOR)
    // A large page is only given for a whole, aligned stretch of one; where
    // they are larger than an eighth of the prepared part, little of it could
    // be served in them.
    const std::size_t large = largePageSize();
    if (large == 0 || large > PreparedBytes / 8)
        return false;
    // Blocks below this size come from the heap instead of mappings of their
    // own (which would be touched page by page again).
    if (mallopt(M_MMAP_THRESHOLD, 32 << 20) != 1 || mallopt(M_TRIM_THRESHOLD, 64 << 20) != 1)
        return false;
    // The heap grows by the prepared size at its top; freed at once, the
    // block joins the top again, untouched, and later blocks are cut from it.
    // The stretch up to the next large page's boundary would be served in
    // small pages: the block is cut down to it and stays, never touched, and
    // the prepared block is asked for again, from the boundary on.
    void* block = std::malloc(PreparedBytes);
    if (!block)
        return false;
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t boundary = (first + large - 1) & ~std::uintptr_t(large - 1);
    if (boundary - first > 64) {
        keptBelowBoundary = std::realloc(block, boundary - first - 32);
        if (!keptBelowBoundary)
            return false;
        block = std::malloc(PreparedBytes);
        if (!block)
            return false;
    }
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + PreparedBytes) & ~(page - 1);
    const bool advised = madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
    std::free(block);
    return advised;
#else
    return false;
#endif
}
