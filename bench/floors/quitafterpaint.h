#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>

// A floor's window: ends the program once the window has been painted, the
// moment a start is timed to.
template <typename Window> class QuitAfterPaint : public Window
{
protected:
    bool event(QEvent* e) override
    {
        const bool handled = Window::event(e);
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QApplication::quit);
        return handled;
    }
};
