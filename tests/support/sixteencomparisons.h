#pragma once

#include "data/productstore.h"
#include "data/rowset.h"

// The product search rule written out in full, as sixteen comparisons over
// pieces of the value: the first one to six characters, the whole value, or
// the two characters from any position 2 to 10 equal the text, letter case
// ignored. The program's search must select exactly these rows. The rule
// uses the string functions left() and mid$(), which only the connection of
// runFullRule() has.
Query sixteenComparisons(ProductField field, const QString& text);

// Runs a query that may call left() and mid$() over a connection of its own
// that has them.
RowSetPtr runFullRule(const Query& query);
