#include "data/productchanges.h"

#include "data/connection.h"

#include <QSqlQuery>
#include <QStringList>
#include <iterator>

namespace
{
const QString CreateTable = QStringLiteral(
    "create table if not exists tagmill_changes (name text primary key, mark integer not null)");
const QString AddRow =
    QStringLiteral("insert or ignore into tagmill_changes (name, mark) values ('hwxx', 0)");

// One trigger for each kind of change: a row added, changed or removed.
struct Trigger {
    const char* name;
    const char* event;
};
const Trigger Triggers[] = {
    {"tagmill_hwxx_added", "insert"}, {"tagmill_hwxx_changed", "update"}, {"tagmill_hwxx_removed", "delete"}};

QString triggerNames()
{
    QStringList names;
    for (const Trigger& trigger : Triggers)
        names << QStringLiteral("'%1'").arg(QLatin1String(trigger.name));
    return names.join(QLatin1Char(','));
}

qint64 schemaVersion(Connection& connection)
{
    QSqlQuery q = connection.exec(QStringLiteral("pragma schema_version"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Whether the table, its row and all the triggers are in the file.
bool kept(Connection& connection)
{
    QSqlQuery q = connection.exec(
        QStringLiteral("select (select count(*) from sqlite_master where type = 'trigger' and "
                       "tbl_name = 'hwxx' and name in (%1)), "
                       "(select count(*) from sqlite_master where type = 'table' and name = "
                       "'tagmill_changes')")
            .arg(triggerNames()));
    if (!q.next() || q.value(0).toInt() != int(std::size(Triggers)) || q.value(1).toInt() != 1)
        return false;
    q.finish();
    QSqlQuery row = connection.exec(QStringLiteral("select 1 from tagmill_changes where name = 'hwxx'"));
    return row.next();
}
} // namespace

void ProductChanges::ensure(Connection& connection)
{
    if (kept(connection))
        return;
    connection.write([&] {
        connection.exec(CreateTable);
        connection.exec(AddRow);
        for (const Trigger& trigger : Triggers)
            connection.exec(QStringLiteral("create trigger if not exists %1 after %2 on hwxx begin "
                                           "update tagmill_changes set mark = mark + 1 where name = "
                                           "'hwxx'; end")
                                .arg(QLatin1String(trigger.name), QLatin1String(trigger.event)));
    });
}

std::optional<ProductChanges::Mark> ProductChanges::read(Connection& connection)
{
    // The schema's version first: a trigger dropped after it was read
    // changes it, and the mark no longer holds.
    const qint64 schema = schemaVersion(connection);
    if (!kept(connection))
        return std::nullopt;
    QSqlQuery q = connection.exec(QStringLiteral("select mark from tagmill_changes where name = 'hwxx'"));
    if (!q.next())
        return std::nullopt;
    return Mark{schema, q.value(0).toLongLong()};
}

bool ProductChanges::unchangedSince(Connection& connection, const Mark& mark)
{
    try {
        QSqlQuery q = connection.exec(
            QStringLiteral("select schema_version, (select mark from tagmill_changes where name = "
                           "'hwxx') from pragma_schema_version"));
        return q.next() && Mark{q.value(0).toLongLong(), q.value(1).toLongLong()} == mark;
    } catch (const DbError&) {
        return false;
    }
}
