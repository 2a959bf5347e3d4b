#pragma once

#include <QString>

class QWidget;

// Typing for tests. QTest::keyClicks cannot type Chinese text: these send
// each character as a key event carrying its text, as an input method does.
namespace TestInput
{
void type(QWidget* w, const QString& text);
void pressEnter(QWidget* w);
} // namespace TestInput
