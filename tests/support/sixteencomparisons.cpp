/*
 * Builds the search rule as one SQL text and runs such a query on a connection prepared for it.
 */
#include "support/sixteencomparisons.h"

#include "support/sqlfunctions.h"

#include <QStringList>
#include <sqlite3.h>

Query sixteenComparisons(ProductField field, const QString& text)
{
    const QString column = sqlName(ProductStore::columnName(field));
    QStringList comparisons;
    // The count is 6 prefixes, the whole value, then 9 pairs from positions 2 to 10: 6 + 1 + 9 =
    // 16.
    for (int n = 1; n <= 6; ++n)
        comparisons << QStringLiteral("left(%1,%2) = :t collate nocase").arg(column).arg(n);
    comparisons << column + QStringLiteral(" = :t collate nocase");
    for (int k = 2; k <= 10; ++k)
        comparisons << QStringLiteral("mid$(%1,%2,2) = :t collate nocase").arg(column).arg(k);
    return {QStringLiteral("select * from hwxx where ") + comparisons.join(QStringLiteral(" or ")),
            {{QStringLiteral(":t"), text}}};
}

RowSetPtr runFullRule(const Query& query)
{
    // SQLite functions belong to one connection, so they must be registered on the very one the
    // query uses.
    auto connection = std::make_shared<Connection>();
    SqlFunctions::registerAll(connection->handle());
    Query translated = query;
    translated.sql = SqlFunctions::translate(query.sql);
    return std::make_shared<RowSet>(connection, translated);
}
