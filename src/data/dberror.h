#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

// A failure of the database engine or of the data layer: the engine's error
// number and its description, and the database file it concerns when known.
class DbError : public std::runtime_error
{
public:
    DbError(int number, const QString& description, const QString& file = QString())
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
          m_file(file)
    {
    }
    int number() const { return m_number; }
    QString description() const { return m_description; }
    QString file() const { return m_file; }

private:
    int m_number;
    QString m_description;
    QString m_file;
};

// Numbers of the data layer's own failures (the engine's are its result codes).
namespace DbErrorNumber
{
constexpr int NoCurrentRow = 3021;   // reading or writing a field with no current row
constexpr int ReadOnlyRowSet = 3027; // writing to a row set that has no base table
constexpr int BadField = 3265;       // a field position or name that the row set lacks
constexpr int RowNotReadBack = 3167; // a row just stored that cannot be read back
constexpr int RowChanged = 3197;     // the row no longer holds what was read: another copy changed it
} // namespace DbErrorNumber

// What the user is told of a failure. For the engine's common failures
// (disk full, a read-only file or folder, the file removed or moved while
// the program runs, the file held by another program, a read or write
// error, a file that is no database, a path too long, a damaged file) a
// sentence in Chinese that names the file and says what to do; then, for
// support, the engine's number and text. Other failures show their number
// and text alone. The file is the error's own, else the program's database.
QString userText(const DbError& error);
// The sentence alone; empty for a failure that has none.
QString userAdvice(const DbError& error);

// Runs one step that may fail in the database; such a failure skips the
// step and nothing else, and is written to the log with the engine's number
// and text. Returns false when it was skipped.
bool skipOnDbError(const std::function<void()>& step);
