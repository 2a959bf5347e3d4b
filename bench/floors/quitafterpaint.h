#pragma once

#include "shell/firstpainttime.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

// A floor's window: once it has been painted (the moment a start is timed
// to), says when, as the program's --test-time-first-paint does, and ends.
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
                FirstPaintTime::say();
                QApplication::quit();
            });
        }
        return handled;
    }

private:
    bool m_painted = false;
};
