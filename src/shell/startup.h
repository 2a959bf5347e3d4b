#pragma once

#include <QString>

// The program's start, before any window.
namespace Startup
{
// Readies the database file (Database::file()) before any window works on
// it, in this order: the file must be in the program's own folder; a journal
// beside it that is not its own is moved aside, and the user told, before
// the engine's first open would apply it; an old Access database is offered
// for conversion; a file the program cannot use is named with what is
// wrong (damage inside its pages is looked for by a PageCheck); a file
// made before files had them gets its identifier and its row identities.
// False, after saying why, when the program cannot go on.
bool openDatabase();

// A message at start, shown and also written to standard error for whoever
// started the program from a terminal; `stops` when the program ends.
void tell(const QString& text, bool stops);
} // namespace Startup
