#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;

// The string functions of the search rule written out in full: left(text,
// n) and mid$(text, start, length), counting characters (not bytes) from 1.
// Null in gives Null out.
namespace SqlFunctions
{
void registerAll(sqlite3* db);

// The SQL text as the engine takes it: left( is a join keyword to SQLite,
// so the function is called as "left"(.
QString translate(const QString& sql);

// The same meanings, for callers and tests outside SQL. A null QVariant
// stands for Null.
QVariant left(const QVariant& text, qint64 n);
QVariant mid(const QVariant& text, qint64 start, qint64 length);
} // namespace SqlFunctions
