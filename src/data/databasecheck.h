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

Result check(const QString& path);
} // namespace DatabaseCheck
