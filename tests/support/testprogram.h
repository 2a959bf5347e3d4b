#pragma once

#include "shell/program.h"
#include "support/testdatabase.h"

#include <memory>

// The program as a test runs it: a fresh delivered database, messages
// recorded instead of shown, and the program's own windows and queue. A
// test function makes one in init() and drops it in cleanup().
class TestProgram
{
public:
    explicit TestProgram(bool withSampleProducts = false);
    ~TestProgram();

    TestDatabase& db() { return m_db; }
    MessageRecorder& messages() { return m_messages; }
    WindowOwner& windows() { return m_program->windows(); }
    PrintQueue& queue() { return m_program->queue(); }

    // Shows a window; the test fails at once when it cannot be made.
    QWidget* show(WindowId id);
    template <class Window> Window* show(WindowId id) { return qobject_cast<Window*>(show(id)); }
    QWidget* find(WindowId id) const { return m_program->windows().find(id); }
    // The program's start: the first window shown.
    void start() { m_program->start(); }

private:
    TestDatabase m_db;
    MessageRecorder m_messages;
    std::unique_ptr<Program> m_program;
};

// The built program started on a database file with the test hook
// --test-quit-after-start, offscreen, and waited for: what it printed and
// how it ended (-1 when it did not end within half a minute).
struct StartedProgram {
    int exitCode = -1;
    QString out;
    QString err;
};
StartedProgram startProgram(const QString& program, const QString& databaseFile);
