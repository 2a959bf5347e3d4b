#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

// A failure of the database engine or of the data layer: the engine's error
// number and its description, as the user is shown them.
class DbError : public std::runtime_error
{
public:
    DbError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }
    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// Numbers of the data layer's own failures (the engine's are its result codes).
namespace DbErrorNumber
{
constexpr int NoCurrentRow = 3021;   // reading or writing a field with no current row
constexpr int ReadOnlyRowSet = 3027; // writing to a row set that has no base table
constexpr int BadField = 3265;       // a field position or name that the row set lacks
constexpr int RowNotReadBack = 3167; // a row just stored that cannot be read back
} // namespace DbErrorNumber

// Runs one step that may fail in the database; such a failure skips the
// step and nothing else, and is written to the log with the engine's number
// and text. Returns false when it was skipped.
bool skipOnDbError(const std::function<void()>& step);
