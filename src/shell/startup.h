#pragma once

#include "data/databasecheck.h"
#include "data/leftoverjournal.h"

#include <QString>
#include <QVector>
#include <optional>

// The program's start, before any window.
namespace Startup
{
// What readying the database file found, before anything was said about it.
struct Readiness {
    QString file;
    // A journal beside the file that is not its own and could not be moved
    // aside: nothing else was looked at.
    QString notMoved;
    QVector<LeftoverJournal::Moved> moved;
    DatabaseCheck::Result structure;
    // Why the file's identifier or row identities could not be given, for
    // the user; only looked at when the structure is sound.
    std::optional<QString> identityProblem;
};

// The part of readying the file that shows nothing, on any thread: a
// journal beside it that is not its own is moved aside before the engine's
// first open would apply it; what the program needs of the file is looked
// at (damage inside its pages is looked for by a PageCheck); a file made
// before files had them gets its identifier and its row identities.
Readiness readyDatabase(const QString& file);

// Readies the database file (Database::file()) before any window works on
// it: the file must be in the program's own folder; then what
// readyDatabase() does, saying what it found; an old Access database is
// offered for conversion, then readied anew; a file the program cannot use
// is named with what is wrong. False, after saying why, when the program
// cannot go on.
bool openDatabase();
// The same, once readyDatabase() has run for Database::file() (on a thread
// of its own while the program went on).
bool openDatabase(const Readiness& found);

// A message at start, shown and also written to standard error for whoever
// started the program from a terminal; `stops` when the program ends.
void tell(const QString& text, bool stops);
} // namespace Startup
