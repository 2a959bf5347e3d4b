#include "testinput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QtTest>

void TestInput::type(QWidget* w, const QString& text)
{
    const QList<uint> chars = text.toUcs4();
    for (uint c : chars) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
    }
}

void TestInput::pressEnter(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
}
