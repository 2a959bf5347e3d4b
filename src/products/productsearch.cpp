#include "products/productsearch.h"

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

// The condition on a value c for a text of n characters. The full rule is
// sixteen comparisons (the first one to six characters, the whole value, and
// the two characters from each position 2 to 10 against the text), and most
// of them cannot hold for a text of a given length: a text of n characters
// can only equal the first n characters, or two characters anywhere when n
// is 2, or the last character when n is 1. Writing only the comparisons that
// can hold selects the same rows and reads each value once or twice instead
// of sixteen times, which a search at every keystroke needs on a large
// table. Comparisons over a piece of the value say NOCASE, as the column
// itself does; LIKE ignores the same letter case.
QString conditionFor(const QString& c, int n)
{
    if (n == 0)
        return QStringLiteral("length(%1) < 10 and :t = ''").arg(c);
    if (n == 1)
        return QStringLiteral("substr(%1,1,1) = :t collate nocase"
                              " or (length(%1) between 2 and 10 and substr(%1,-1) = :t collate nocase)")
            .arg(c);
    if (n == 2)
        return QStringLiteral(R"(substr(%1,1,11) like '%' || replace(replace(replace(:t,'\','\\'),)"
                              R"('%','\%'),'_','\_') || '%' escape '\')")
            .arg(c);
    if (n <= 6)
        return QStringLiteral("substr(%1,1,length(:t)) = :t collate nocase").arg(c);
    return QStringLiteral("%1 = :t collate nocase").arg(c);
}
} // namespace

ProductSearch BuildProductSearchQuery(const QString& column, const QString& text)
{
    // Characters as the database counts them: a character outside the basic
    // plane is one.
    const int n = int(text.toUcs4().size());
    return {QStringLiteral("select * from hwxx where ") + conditionFor(quotedName(column), n),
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
