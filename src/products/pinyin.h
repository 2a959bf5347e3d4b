#pragma once

#include <QString>

// Pinyin initials without a dictionary. The first-level characters of code
// page 936 are sorted by pronunciation, so the letter of a character is the
// interval of boundary characters its two-byte code falls in. Characters
// outside the intervals (one-byte characters, symbols below 啊, second-level
// characters above 座, and characters code page 936 cannot write) have no
// initial.

// The upper-case initial of the first character of s, or an empty string.
// s is one character in normal use; the whole string "座" is the one case
// the intervals do not cover.
QString pinyinInitial(const QString& s);

// The upper-case initials of every character of t, in order; characters
// without an initial add nothing.
QString pinyinCode(const QString& t);
