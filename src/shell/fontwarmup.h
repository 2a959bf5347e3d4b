#pragma once

#include <QByteArray>
#include <future>
#include <optional>
#include <thread>

// The fonts made ready on a second thread while the program starts. Reading
// the system's font configuration and listing the installed fonts take as
// long as the rest of the start before the main window's first text, which
// would otherwise wait for them; Qt's font database may be used from any
// thread once the application object exists.
class FontWarmUp
{
public:
    // The folder that holds the program's own faces: beside the program where
    // it was built, or where an install puts them. Empty when there is none.
    static QByteArray ownFaceFolder();

    // Begins at once, before the application object is made: reads the
    // system's font configuration, with the program's own faces added to it
    // (where Qt reads fonts through fontconfig), then waits to be told that
    // the application object exists. The faces are those beside the
    // program (ownFaceFolder(), found on the thread) unless a folder is
    // given.
    explicit FontWarmUp(std::optional<QByteArray> ownFaces = std::nullopt);
    // Waits for the thread; the fonts are not listed when the application
    // object was never made. Must be destroyed before the application object.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // The application object exists: once the configuration has been read,
    // the installed fonts and the program's own are listed in Qt's font
    // database.
    void applicationMade();
    // Returns once the fonts have been listed (applicationMade() first).
    void waitForFonts();
    // Whether they have been listed by now.
    bool listed() const;

    // Loads the application font's faces on the calling thread, for Latin
    // and Chinese alike, as a window's first text would: Qt keeps loaded
    // faces for the thread that loaded them.
    static void loadApplicationFont();

private:
    std::promise<bool> m_applicationMade;
    bool m_told = false;
    std::promise<void> m_listed;
    std::future<void> m_listedFuture;
    std::thread m_thread;
};
