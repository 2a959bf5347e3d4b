#pragma once

#include <functional>

class QWidget;

// The two ways a handler meets a database failure.
namespace Guard
{
// Runs a handler; an unexpected failure is shown with its number and
// description and ends the program. Returns false when it failed.
bool run(QWidget* parent, const std::function<void()>& handler);
// Runs one step of a handler that goes on past failures: a database
// failure skips the step, saying nothing to the user (the log has it).
// Returns false when it was skipped.
bool step(const std::function<void()>& step);
// The same for a step that deletes or edits a row the user sees in a grid:
// when another copy of the program has changed or removed that row,
// nothing is written and the user is told why (the grid shows the rows as
// stored by then). Other database failures skip silently, as above.
bool stepOnShownRow(QWidget* parent, const std::function<void()>& step);

// Ends the program at once, without any window's unload step.
void endProgram(int code);
// Test hook, process-wide: tests replace the ending with their own (and the
// default back with {}).
void replaceEndProgramForTests(std::function<void(int)> end);
} // namespace Guard
