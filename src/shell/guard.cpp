/*
 * Runs handlers and deals with what they throw. run() reports an error as fatal and ends the
 * program with code 1, while step() and stepOnShownRow() pass their work to skipOnDbError().
 */
#include "shell/guard.h"

#include "data/dberror.h"
#include "shell/messagebox.h"

#include <QCoreApplication>
#include <cstdlib>
#include <exception>

namespace
{
std::function<void(int)>& ending()
{
    static std::function<void(int)> end;
    return end;
}
} // namespace

void Guard::endProgram(int code)
{
    if (ending()) {
        ending()(code);
        return;
    }
    // Ends at once: no destructors or atexit handlers run.
    std::_Exit(code);
}

void Guard::replaceEndProgramForTests(std::function<void(int)> end)
{
    ending() = std::move(end);
}

bool Guard::run(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const DbError& e) {
        MessageBox::fatal(parent, e);
    } catch (const std::exception& e) {
        MessageBox::fatal(parent, -1, QString::fromLocal8Bit(e.what()));
    }
    endProgram(1);
    // Reached only when a replacement set for tests returns.
    return false;
}

bool Guard::step(const std::function<void()>& step)
{
    return skipOnDbError(step);
}

bool Guard::stepOnShownRow(QWidget* parent, const std::function<void()>& step)
{
    return skipOnDbError([&] {
        try {
            step();
        } catch (const DbError& e) {
            // Only RowChanged is told to the user here and counts as handled; other numbers go on
            // to skipOnDbError().
            if (e.number() != DbErrorNumber::RowChanged)
                throw;
            MessageBox::information(parent, userText(e));
        }
    });
}
