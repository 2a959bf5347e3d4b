#pragma once

#include <QtGlobal>
#include <optional>

class Connection;

// A count kept in the file that moves with every change to the products'
// rows, whoever makes it: triggers in the file keep it, so every writer does
// (another copy of the program, an older one, the engine's own shell). A
// copy that holds the products in memory reads them anew when the count has
// moved, not at every change to the file, as a label queued by another copy
// is.
namespace ProductChanges
{
// The count as the file holds it, with the version of the file's schema
// when it was read: as long as the schema has not changed, the triggers
// that keep the count are still there.
struct Mark {
    qint64 schemaVersion = -1;
    qint64 count = -1;
    bool operator==(const Mark& other) const
    {
        return schemaVersion == other.schemaVersion && count == other.count;
    }
};

// Gives the file the count and its triggers when it has not got them all,
// in a write transaction of its own (or the one open); a file that has them
// is not written. Throws DbError.
void ensure(Connection& connection);
// The count now, when the file keeps it (the table, its row and all three
// triggers are there); nothing when it does not or the count cannot be
// read. Throws DbError.
std::optional<Mark> read(Connection& connection);
// Whether no change has been made to the products since `mark` was read:
// false also when the schema has changed since (the triggers may have gone
// with it) or the count cannot be read.
bool unchangedSince(Connection& connection, const Mark& mark);
} // namespace ProductChanges
