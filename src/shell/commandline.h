#pragma once

#include <QString>

class QCoreApplication;

// The program's command line: tagmill [--database FILE]. --help and
// --version answer on standard output, as command-line programs do.
namespace CommandLine
{
struct Options {
    // --database FILE: work on this file, which must exist; empty for the
    // file the program finds itself.
    QString databaseFile;
    // Test hook (--test-quit-after-start, not in the help): message boxes
    // are not shown, and once the first window is up the program names its
    // open windows on standard output and ends.
    bool quitAfterStart = false;
    // Benchmark hook (--test-time-first-paint): as --test-quit-after-start,
    // and first says when the first window had been painted
    // (shell/firstpainttime.h).
    bool timeFirstPaint = false;
};

// True when the arguments ask for the help or the version, which need no
// screen: they are answered before any window system is touched.
bool asksForHelpOrVersion(int argc, const char* const* argv);

// Reads the arguments. The help, the version and wrong arguments are
// answered on the terminal and end the process.
Options read(const QCoreApplication& app);
} // namespace CommandLine
