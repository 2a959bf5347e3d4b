#include "products/productsearch.h"

#include <QStringList>

namespace
{
QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x3000);
}
} // namespace

ProductSearch BuildProductSearchQuery(const QString& column, const QString& text)
{
    const QString c = quotedName(column);
    // A function's result has no collation of its own: each comparison over
    // one says NOCASE, as the column itself does.
    const QString equalsText = QStringLiteral(" = :t collate nocase");
    QStringList comparisons;
    for (int n = 1; n <= 6; ++n)
        comparisons << QStringLiteral("left(%1,%2)").arg(c).arg(n) + equalsText;
    comparisons << c + equalsText;
    for (int k = 2; k <= 10; ++k)
        comparisons << QStringLiteral("mid$(%1,%2,2)").arg(c).arg(k) + equalsText;
    return {QStringLiteral("select * from hwxx where ") + comparisons.join(QStringLiteral(" or ")),
            // A null text would bind as Null and match nothing: the empty
            // search text is the empty string.
            {{QStringLiteral(":t"), text.isNull() ? QStringLiteral("") : text}}};
}

QString trimSearchText(const QString& text)
{
    int from = 0;
    int to = text.size();
    while (from < to && isSpace(text.at(from)))
        ++from;
    while (to > from && isSpace(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}
