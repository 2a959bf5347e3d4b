#pragma once

#include <QString>

// Looks at the database file before the program starts working on it, so
// that a file the program cannot use is named with what is wrong with it,
// instead of failing somewhere later. Changes nothing in the file.
namespace DatabaseCheck
{
enum class Problem {
    None,
    Missing,
    PathTooLong,
    NotAFile,
    ReadOnly,
    Locked,
    JetDatabase,
    NotADatabase,
    MissingTable,
    MissingColumn,
    Damaged,
};

struct Result {
    Problem problem = Problem::None;
    QString message; // for the user, in Chinese, naming the file
    bool ok() const { return problem == Problem::None; }
};

// Everything below, in this order.
Result check(const QString& path);
// Whether the program can work on the file: there, a file, writable, an
// SQLite database not held by another program, with the tables and columns
// the program reads. Quick at any size.
Result checkStructure(const QString& path);
// Reads every page of a file that passed checkStructure() for damage. It
// takes a moment on a large file; it only reads, and may run in a thread of
// its own beside the program's work on the file.
Result checkPages(const QString& path);
} // namespace DatabaseCheck
