/*
 * Drives widgets with synthetic key events. editCell() joins the other helpers: it opens the
 * editor, types into it, presses Enter and waits for the editor to close.
 */
#include "testinput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QtTest>

void TestInput::type(QWidget* w, const QString& text)
{
    // Splitting by code point sends a character outside the basic plane as one event, not as two
    // surrogate halves.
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

QLineEdit* TestInput::startCellEdit(QTableView* view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    view->setCurrentIndex(index);
    view->edit(index);
    // Closed editors linger hidden until deleted: the open one is shown.
    const auto editors = view->viewport()->findChildren<QLineEdit*>();
    for (QLineEdit* editor : editors)
        if (editor->isVisible()) {
            editor->clear();
            return editor;
        }
    return nullptr;
}

void TestInput::editCell(QTableView* view, int row, int column, const QString& typed)
{
    // Closing the edit may delete the editor; QPointer then turns null instead of dangling.
    QPointer<QLineEdit> editor = startCellEdit(view, row, column);
    // A failed QVERIFY returns from this helper only, so the calling test function runs on.
    QVERIFY(editor);
    type(editor, typed);
    pressEnter(editor);
    // Enter stores the cell once the editor has taken the key.
    QTRY_VERIFY(!editor || !editor->isVisible());
}
