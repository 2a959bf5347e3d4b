#pragma once

#include "data/accessimport.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Runs the tagmill-import tool as a child process, so that the reading of
// an old Access file (a parser of a binary format that damaged files can
// crash or hang) can only ever end the child. The child gets a time limit
// and a limit on its memory; a crash, a hang or a refusal comes back as a
// message for the user, and after a failed conversion no new file is left.
class ImportProcess
{
public:
    // `tool` is the tagmill-import executable; by default the one beside
    // the program.
    explicit ImportProcess(const QString& tool = defaultTool());
    static QString defaultTool();

    void setTimeLimit(int milliseconds) { m_timeLimit = milliseconds; }
    int timeLimit() const { return m_timeLimit; }
    // Address space the child may use, in bytes (0: no limit).
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }

    // What an old file holds, from `tagmill-import --inspect`.
    struct Inspection {
        bool ok = false;
        QString message; // why not, for the user
        QString format;  // jet3, jet4 or ace
        int codePage = 0;
        // Rows of each of the five tables, counted by reading; -1 where the
        // old file lacks the table.
        QMap<QString, int> rows;
        int rowsOf(const QString& table) const { return rows.value(table, -1); }
    };
    Inspection inspect(const QString& oldFile) const;

    struct Outcome {
        bool ok = false;
        QString message; // why not, for the user
        AccessImport::Report report;
    };
    // Converts `oldFile` into the new database `newFile`, which must not
    // exist. Never writes to `oldFile`.
    Outcome convert(const QString& oldFile, const QString& newFile) const;

private:
    struct Run {
        bool finished = false; // ended on its own, not killed or crashed
        bool timedOut = false;
        bool started = false;
        int exitCode = -1;
        QStringList lines; // standard output
        QString failure;   // its own message, from standard error
    };
    Run run(const QStringList& arguments) const;
    QString failureText(const Run& run, const QString& oldFile) const;

    QString m_tool;
    int m_timeLimit = 30000;
    qint64 m_memoryLimit = qint64(1024) * 1024 * 1024;
};
