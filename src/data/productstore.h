#pragma once

#include "data/rowset.h"

#include <QString>

// The product master (table hwxx): code, name, origin, cut (规格) and
// inspector of every product.
struct Product {
    QString code;
    QString name;
    QString origin;
    QString cut; // 规格: the form the herb is cut to (片, 段 …)
    QString inspector;
};

// The two columns a product is searched by.
enum class ProductField { Code, Name };

namespace ProductStore
{
// Every product in stored order; a grid bound to it edits, deletes and
// appends products.
Query all();
// A product as a row of that grid.
Row rowOf(const Product& product);
// The column's name as the grids head it ("商品编码", "品名").
QString columnName(ProductField field);

// The search-as-you-type query for a search text (trimmed by the caller).
// A row is listed when its value starts with the text (compared over the
// first one to six characters), equals it, or holds it as the two
// characters from any position between 2 and 10. Letter case is ignored and
// a missing value is never listed. In effect, by the length of the text:
//   0        values of fewer than 10 characters
//   1        values that start with it, or of 2 to 10 characters that end with it
//   2        values that hold it from any position between 1 and 10
//   3 to 6   values that start with it
//   7 and up values equal to it
// The text is always searched for as plain characters: quotes, % and _
// have no meaning of their own. The rows can be written like those of all().
Query search(ProductField field, const QString& text);
} // namespace ProductStore
