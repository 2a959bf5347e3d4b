#pragma once

#include <QString>

// Makes the database file as the program is delivered: the five tables, the
// design position of every box of the sheet, one row of sheet settings, and
// nothing else (optionally a few sample products); with its own identifier
// (databaseidentity.h) and its row identities recorded (rowids.h). Throws
// DbError; refuses to touch an existing file. Journals left where the file
// is to stand are the caller's to move aside (leftoverjournal.h).
namespace DeliveredDatabase
{
void create(const QString& path, bool withSampleProducts = false);
} // namespace DeliveredDatabase
