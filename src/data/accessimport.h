#pragma once

#include "data/tablesource.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Brings the five tables of an old database across into a new database
// file of the program: the delivered file with each table's rows replaced
// by the old table's rows, mapped by column position. A table the old file
// lacks keeps its delivered content.
namespace AccessImport
{
// The five tables, in the order they are brought across and reported.
const QStringList& tableNames();
// The stored name of `table` among an old file's tables (Access compares
// table names ignoring case); empty when the file lacks it.
QString findTable(const QStringList& stored, const QString& table);

struct TableReport {
    QString table;
    bool found = false;     // false: the old file lacks it, the delivered rows stay
    int read = 0;           // rows read from the old file
    int written = 0;        // rows the table holds in the new file
    int ignoredColumns = 0; // old columns past the last one the table has
    int statedRows = -1;    // the row count the old file keeps, if any
    // The old file keeps a row count that differs from the rows read.
    bool countDiffers() const { return found && statedRows >= 0 && statedRows != read; }
};

struct Report {
    QVector<TableReport> tables;
    QStringList missing() const;
    // What was brought across, for the user.
    QString summary() const;
};

// Reads the five tables from `source` and writes `target`, which must not
// exist. The file is written beside the target under a temporary name,
// each table's row count is checked against the rows read, and only then
// is it renamed into place: on any failure no new file is left and
// ImportError says what failed. Nothing is ever written to the source.
Report run(TableSource& source, const QString& target);

// The temporary names a conversion into `target` writes under; what stays
// of them after a conversion was killed may be removed.
QStringList temporaryFiles(const QString& target);
} // namespace AccessImport
