#pragma once

#include <QString>

// Makes the database file as the program is delivered: the five tables, the
// design position of every box of the sheet, one row of sheet settings, and
// nothing else (optionally a few sample products). Throws DbError; refuses
// to touch an existing file.
namespace DeliveredDatabase
{
// Sheet settings of the delivered file: margins that fit the sheet on A4.
constexpr double TopMargin = 1000;
constexpr double BottomMargin = 1000;
constexpr double LeftMargin = 680;
constexpr double RightMargin = 680;
constexpr double FontSize = 10.5;

void create(const QString& path, bool withSampleProducts = false);
} // namespace DeliveredDatabase
