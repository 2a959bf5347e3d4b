#pragma once

#include <QString>

// Makes the database file as the program is delivered: the five tables, the
// design position of every box of the sheet, one row of sheet settings, and
// nothing else (optionally a few sample products). Throws DbError; refuses
// to touch an existing file.
namespace DeliveredDatabase
{
void create(const QString& path, bool withSampleProducts = false);
} // namespace DeliveredDatabase
