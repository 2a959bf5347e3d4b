#pragma once

#include <QString>
#include <QVariantMap>

// The search-as-you-type query over the products: the SQL text and its one
// parameter, the user's text bound as ":t". Run it with OpenQuery(sql,
// params) or bind a grid with GridModel::bind(sql, params).
struct ProductSearch {
    QString sql;
    QVariantMap params;
};

// column: "品名" or "商品编码"; text: the search text as the caller has it
// (trimmed by the caller, see trimSearchText). A row is listed when its value
// starts with the text (compared over the first one to six characters), equals
// it, or holds it as the two characters from any position between 2 and 10.
// Letter case is ignored and a missing value is never listed. In effect, by
// the length of the text:
//   0        values of fewer than 10 characters
//   1        values that start with it, or of 2 to 10 characters that end with it
//   2        values that hold it from any position between 1 and 10
//   3 to 6   values that start with it
//   7 and up values equal to it
// The text is always searched for as plain characters: quotes, % and _
// have no meaning of their own.
ProductSearch BuildProductSearchQuery(const QString& column, const QString& text);

// A search box's text without leading and trailing spaces. The ideographic
// space U+3000 counts as a space too: a Chinese input method in full-width
// mode types it for the space bar, and a user never means to search for it.
// Tabs, line breaks and other characters are kept.
QString trimSearchText(const QString& text);
