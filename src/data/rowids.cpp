#include "data/rowids.h"

#include "data/connection.h"
#include "data/rowset.h"

#include <QSqlQuery>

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
} // namespace

void RowIds::ensure(Connection& connection)
{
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
    connection.exec(QStringLiteral("update tagmill_rowids set last = max(last, %1) + 1 where name = :t")
                        .arg(largestStored(table)),
                    name);
    QSqlQuery q = connection.exec(QStringLiteral("select last from tagmill_rowids where name = :t"), name);
    return q.next() ? q.value(0).toLongLong() : 0;
}
