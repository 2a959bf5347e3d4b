#pragma once

#include <QString>

class QLineEdit;
class QTableView;
class QWidget;

// Typing for tests. QTest::keyClicks cannot type Chinese text: these send
// each character as a key event carrying its text, as an input method does.
namespace TestInput
{
void type(QWidget* w, const QString& text);
void pressEnter(QWidget* w);
// Opens the editor of one cell, emptied; nullptr when the cell has none.
QLineEdit* startCellEdit(QTableView* view, int row, int column);
// Types into one cell and ends the edit with Enter, as a user stores it.
void editCell(QTableView* view, int row, int column, const QString& typed);
} // namespace TestInput
