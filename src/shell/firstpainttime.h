#pragma once

#include <chrono>
#include <cstdio>

// The moment a program's first window had been painted, as the start
// benchmark reads it from the program and from its floors: the line
// "first paint: N" on standard output, N the steady clock's nanoseconds.
namespace FirstPaintTime
{
inline constexpr char Prefix[] = "first paint: ";

inline void say()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%s%lld\n", Prefix,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}
} // namespace FirstPaintTime
