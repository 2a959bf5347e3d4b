#pragma once

#include "products/productsearch.h"

#include <QStringList>

// The product search rule written out in full, as sixteen comparisons over
// pieces of the value: the first one to six characters, the whole value, or
// the two characters from any position 2 to 10 equal the text, letter case
// ignored. The program's search must select exactly these rows.
inline ProductSearch sixteenComparisons(const QString& column, const QString& text)
{
    QStringList comparisons;
    for (int n = 1; n <= 6; ++n)
        comparisons << QStringLiteral("left(%1,%2) = :t collate nocase").arg(column).arg(n);
    comparisons << column + QStringLiteral(" = :t collate nocase");
    for (int k = 2; k <= 10; ++k)
        comparisons << QStringLiteral("mid$(%1,%2,2) = :t collate nocase").arg(column).arg(k);
    return {QStringLiteral("select * from hwxx where ") + comparisons.join(QStringLiteral(" or ")),
            {{QStringLiteral(":t"), text}}};
}
