#include "shell/heapwarmup.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE) && defined(SCHED_IDLE)
namespace
{
// The C library's own values, to which the start's are set back.
constexpr int UsualLargeBlock = 128 * 1024;
constexpr int UsualTrimMargin = 128 * 1024;
// The largest block the C library lets come from the heap.
constexpr int StartLargeBlock = 32 * 1024 * 1024;
constexpr int StartTrimMargin = 64 * 1024 * 1024;
} // namespace

HeapWarmUp::HeapWarmUp(std::size_t bytes)
{
    if (mallopt(M_MMAP_THRESHOLD, StartLargeBlock) != 1 || mallopt(M_TRIM_THRESHOLD, StartTrimMargin) != 1)
        return;
    char* const before = static_cast<char*>(sbrk(0));
    // A block taken and given back leaves the heap that much larger; volatile,
    // or the compiler would leave out the pair.
    void* volatile grown = std::malloc(bytes);
    std::free(grown);
    char* const after = static_cast<char*>(sbrk(0));
    if (before == reinterpret_cast<char*>(-1) || after <= before)
        return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    char* const from =
        reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(before) + page - 1) & ~(page - 1));
    if (from >= after)
        return;
    m_mapping = std::thread([from, after] {
        // Only while a processor has nothing else to do: beside the start's
        // own threads it would slow them more than it saves.
        sched_param idle{};
        sched_setscheduler(0, SCHED_IDLE, &idle);
        // Mapping a page changes nothing in it: the main thread may already
        // be using the first ones. A system that cannot map ahead (before
        // Linux 5.14) refuses, and the pages are mapped as they are touched.
        madvise(from, static_cast<std::size_t>(after - from), MADV_POPULATE_WRITE);
    });
}

void HeapWarmUp::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    mallopt(M_MMAP_THRESHOLD, UsualLargeBlock);
    mallopt(M_TRIM_THRESHOLD, UsualTrimMargin);
}
#else
HeapWarmUp::HeapWarmUp(std::size_t) {}

void HeapWarmUp::finish()
{
    m_finished = true;
}
#endif

HeapWarmUp::~HeapWarmUp()
{
    if (m_mapping.joinable())
        m_mapping.join();
    finish();
}
