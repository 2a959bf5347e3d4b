/*
 * Two indexes close in from both ends, so a text of nothing but spaces comes back empty.
 */
#include "products/searchtext.h"

namespace
{
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x3000);
}
} // namespace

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
