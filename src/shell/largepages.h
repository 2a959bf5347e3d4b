#pragma once

#include <cstddef>

// Memory a program touches for the first time arrives one 4 KB page at a
// time, each page a fault of its own; on a virtual machine a fault can cost
// several microseconds, and a start touches thousands of pages (the window's
// image alone is hundreds). Asked for beforehand, the system can hand over
// the first part of the heap in 2 MB pages instead, each a single fault.
namespace LargePages
{
// How much of the heap is prepared.
inline constexpr std::size_t PreparedBytes = std::size_t(24) << 20;

// Prepares PreparedBytes of the main heap, from the first large page's
// boundary on, to be backed by large pages where the system gives them on
// request, and has blocks of up to 32 MB (a window's image among them) served
// from the heap, so that they land in that part. Freed memory at the heap's
// top is kept up to 64 MB so the prepared part outlasts its first use. Called
// first thing in main(), before any thread is started; does nothing where the
// allocator is not the C library's (the sanitizer builds) or large pages
// cannot be asked for. Returns whether the heap was prepared.
bool prepareHeap();
} // namespace LargePages
