#pragma once

#include <QString>

class Connection;

// Row identities that are never used twice in a table. The engine on its own
// gives a new row the largest identity plus one, so after the last rows are
// deleted ("新 单" empties the queue) a new row would take the identity of a
// deleted one, and a window still showing that row would delete or change
// the new one. The last identity given in each table is kept in the file
// (table tagmill_rowids), and every row the program adds takes the next one.
namespace RowIds
{
// Records the largest identity each of the program's tables holds, for a
// file that has no record yet; run at start, before any window reads rows.
// Needs a write transaction on `connection` (opens its own when none is
// open). Throws DbError.
void ensure(Connection& connection);
// The identity for a new row of `table`, inside the caller's write
// transaction: above every identity given before and every one stored.
// Throws DbError.
qint64 next(Connection& connection, const QString& table);
} // namespace RowIds
