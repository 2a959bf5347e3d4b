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

// Whether all the triggers are in the file.
bool triggersKept(Connection& connection)
{
    QSqlQuery q = connection.exec(QStringLiteral("select count(*) from sqlite_master where type = 'trigger' "
                                                 "and tbl_name = 'hwxx' and name in (%1)")
                                      .arg(triggerNames()));
    return q.next() && q.value(0).toInt() == int(std::size(Triggers));
}

// The count and the schema's version, read together in one statement;
// nothing when the count cannot be read (no table, or no row in it).
std::optional<ProductChanges::Mark> current(Connection& connection)
{
    try {
        QSqlQuery q = connection.exec(
            QStringLiteral("select schema_version, (select mark from tagmill_changes where name = "
                           "'hwxx') from pragma_schema_version"));
        if (!q.next() || q.value(1).isNull())
            return std::nullopt;
        return ProductChanges::Mark{q.value(0).toLongLong(), q.value(1).toLongLong()};
    } catch (const DbError&) {
        return std::nullopt;
    }
}
} // namespace

void ProductChanges::ensure(Connection& connection)
{
    if (current(connection) && triggersKept(connection))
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
    // The schema's version before the triggers are looked at: a trigger
    // dropped after it was read changes it, and the mark no longer holds.
    const std::optional<Mark> mark = current(connection);
    if (!mark || !triggersKept(connection))
        return std::nullopt;
    return mark;
}

bool ProductChanges::unchangedSince(Connection& connection, const Mark& mark)
{
    const std::optional<Mark> now = current(connection);
    return now && *now == mark;
}
