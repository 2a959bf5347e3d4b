#pragma once

#include <QString>
#include <optional>

// The number of copies typed into the label count box. It is the number the
// text starts with, read as a leading numeric value: blanks (spaces, tabs,
// line feeds) anywhere are ignored, an optional sign, digits with at most one
// decimal point and an optional exponent; reading stops at the first
// character that cannot continue the number ("12件" is 12). The value is
// rounded to the nearest whole number, halves to the even one (2.5 is 2, 3.5
// is 4). Empty when the text does not start with a number, or when the count
// falls outside -32768 ... 32767, the range a count is kept in.
std::optional<int> readCopyCount(const QString& text);
