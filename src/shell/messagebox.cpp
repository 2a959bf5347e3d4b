/*
 * Puts every message into a modal box, or, in test mode, into a list, so that no test waits for a
 * click. The message methods choose title, text and icon and meet in show(); question() has its
 * own path because it returns an answer.
 */
#include "shell/messagebox.h"

#include "data/dberror.h"

#include <QMessageBox>

namespace
{
struct TestState {
    bool on = false;
    MessageBox::Answer next = MessageBox::Answer::No;
    QList<MessageBox::Shown> shown;
};

// Made on first use, so it does not depend on the order in which other files' statics are set up.
TestState& test()
{
    static TestState state;
    return state;
}
} // namespace

void MessageBox::show(QWidget* parent, const QString& title, const QString& text, bool critical)
{
    if (test().on) {
        test().shown << Shown{title, text};
        return;
    }
    QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::NoIcon, title, text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void MessageBox::information(QWidget* parent, const QString& text, const QString& title)
{
    show(parent, title, text, false);
}

void MessageBox::warning(QWidget* parent, const QString& text)
{
    show(parent, WarningTitle, text, false);
}

void MessageBox::error(QWidget* parent, const DbError& failure)
{
    show(parent, AppTitle, userText(failure), true);
}

void MessageBox::error(QWidget* parent, int number, const QString& description)
{
    error(parent, DbError(number, description));
}

void MessageBox::critical(QWidget* parent, const QString& text)
{
    show(parent, AppTitle, text, true);
}

void MessageBox::fatal(QWidget* parent, const DbError& failure)
{
    // Shows the same box as error(); ending the program is left to the caller.
    show(parent, AppTitle, userText(failure), true);
}

void MessageBox::fatal(QWidget* parent, int number, const QString& description)
{
    fatal(parent, DbError(number, description));
}

bool MessageBox::question(QWidget* parent, const QString& text)
{
    if (test().on) {
        test().shown << Shown{QuestionTitle, text};
        const Answer answer = test().next;
        // An answer serves one question: after setNextAnswer(Yes), the first question returns true
        // and the second false.
        test().next = Answer::No;
        return answer == Answer::Yes;
    }
    QMessageBox box(QMessageBox::NoIcon, QuestionTitle, text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

// Switching either way drops the recorded messages and the prepared answer, so read shown() before
// switching off and set an answer after switching on.
void MessageBox::setTestMode(bool on)
{
    test().on = on;
    test().shown.clear();
    test().next = Answer::No;
}

void MessageBox::setNextAnswer(Answer answer)
{
    test().next = answer;
}

QList<MessageBox::Shown> MessageBox::shown()
{
    return test().shown;
}

void MessageBox::clearShown()
{
    test().shown.clear();
}
