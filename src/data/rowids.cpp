/*
 * Keeps the last identity given per table in tagmill_rowids and gives out new ones from it. ensure
 * fills in counters from the rows stored at that moment, and next raises one counter and reads it
 * back. next does not depend on ensure having run, since it creates the table and the counter
 * itself when they are absent.
 */
#include "data/rowids.h"

#include "data/connection.h"
#include "data/rowset.h"

#include <QSqlQuery>
#include <QStringList>
#include <iterator>

namespace
{
const QString CreateSql = QStringLiteral(
    "create table if not exists tagmill_rowids (name text primary key, last integer not null)");

// The tables whose rows the windows show and write.
const char* const Tables[] = {"back", "hwxx", "sz", "bqsz", "bbsz"};

QString largestStored(const QString& table)
{
    return QStringLiteral("(select coalesce(max(_rowid_), 0) from %1)").arg(sqlName(table));
}

// Counts how many of the program's tables have a counter. The record table is looked up first,
// because counting in a table that does not exist would fail.
int recordedTables(Connection& connection)
{
    QSqlQuery exists = connection.exec(
        QStringLiteral("select 1 from sqlite_master where type = 'table' and name = 'tagmill_rowids'"));
    if (!exists.next())
        return 0;
    exists.finish();
    QStringList names;
    for (const char* table : Tables)
        names << QStringLiteral("'%1'").arg(QLatin1String(table));
    QSqlQuery count = connection.exec(QStringLiteral("select count(*) from tagmill_rowids where name in (%1)")
                                          .arg(names.join(QLatin1Char(','))));
    return count.next() ? count.value(0).toInt() : 0;
}
} // namespace

void RowIds::ensure(Connection& connection)
{
    // A file that has its record is not written at all.
    if (recordedTables(connection) == int(std::size(Tables)))
        return;
    // Counters already there are left alone by "insert or ignore", so a partly filled record only
    // gains the missing ones.
    connection.write([&] {
        connection.exec(CreateSql);
        for (const char* table : Tables)
            connection.exec(
                QStringLiteral("insert or ignore into tagmill_rowids (name, last) values (:t, %1)")
                    .arg(largestStored(QLatin1String(table))),
                {{QStringLiteral(":t"), QLatin1String(table)}});
    });
}

qint64 RowIds::next(Connection& connection, const QString& table)
{
    const QVariantMap name{{QStringLiteral(":t"), table}};
    connection.exec(CreateSql);
    connection.exec(QStringLiteral("insert or ignore into tagmill_rowids (name, last) values (:t, 0)"), name);
    // With last at 7 and a largest stored rowid of 5 this gives 8; with 9 stored it gives 10.
    connection.exec(QStringLiteral("update tagmill_rowids set last = max(last, %1) + 1 where name = :t")
                        .arg(largestStored(table)),
                    name);
    QSqlQuery q = connection.exec(QStringLiteral("select last from tagmill_rowids where name = :t"), name);
    return q.next() ? q.value(0).toLongLong() : 0;
}
