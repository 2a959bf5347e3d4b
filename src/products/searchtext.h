#pragma once

#include <QString>

// A search box's text without leading and trailing spaces. The ideographic
// space U+3000 counts as a space too: a Chinese input method in full-width
// mode types it for the space bar, and a user never means to search for it.
// Tabs, line breaks and other characters are kept.
QString trimSearchText(const QString& text);
