#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>

// A floor's window: once it has been painted (the moment a start is timed
// to), says when on standard output as the program's --test-time-first-paint
// does, "first paint: N" with N the steady clock's nanoseconds, and ends.
template <typename Window> class QuitAfterPaint : public Window
{
protected:
    bool event(QEvent* e) override
    {
        const bool handled = Window::event(e);
        if (e->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // After this paint has reached the screen.
            QTimer::singleShot(0, qApp, [] {
                std::printf("first paint: %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                       std::chrono::steady_clock::now().time_since_epoch())
                                                       .count()));
                QApplication::quit();
            });
        }
        return handled;
    }

private:
    bool m_painted = false;
};
