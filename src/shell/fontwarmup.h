#pragma once

#include <future>
#include <thread>

// The fonts made ready on a second thread while the program starts. Reading
// the system's font configuration and listing the installed fonts take as
// long as the rest of the start before the main window's first text, which
// would otherwise wait for them; Qt's font database may be used from any
// thread once the application object exists.
namespace FontWarmUp
{
// Starts reading the system's font configuration, before the application
// object is made. Where Qt does not read fonts through fontconfig there is
// nothing to read, and the thread is empty.
std::thread readConfiguration();

// Once the application object exists: when the configuration has been read,
// lists the installed fonts in Qt's font database. The future waits for the
// listing when it is destroyed, which must be before the application object.
[[nodiscard]] std::future<void> listFonts(std::thread configuration);
} // namespace FontWarmUp
