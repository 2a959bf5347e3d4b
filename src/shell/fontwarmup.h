#pragma once

#include <QByteArray>
#include <future>
#include <thread>

// The fonts made ready on a second thread while the program starts. Reading
// the system's font configuration and listing the installed fonts take as
// long as the rest of the start before the main window's first text, which
// would otherwise wait for them; Qt's font database may be used from any
// thread once the application object exists.
namespace FontWarmUp
{
// The folder that holds the program's own faces: beside the program where
// it was built, or where an install puts them. Empty when there is none.
QByteArray ownFaceFolder();

// Starts reading the system's font configuration, with the program's own
// faces in the folder added to it, before the application object is made.
// Where Qt does not read fonts through fontconfig there is nothing to read,
// and the thread is empty.
std::thread readConfiguration(const QByteArray& ownFaces);

// Once the application object exists: when the configuration has been read,
// lists the installed fonts and the program's own in Qt's font database.
// The future waits for the listing when it is destroyed, which must be
// before the application object.
[[nodiscard]] std::future<void> listFonts(std::thread configuration, const QByteArray& ownFaces);
} // namespace FontWarmUp
