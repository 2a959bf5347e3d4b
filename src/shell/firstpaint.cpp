/*
 * Holds steps back until a window has painted. then() queues a step and, unless a wait is on,
 * either starts one with an application-wide event filter and m_latest, or posts runSteps(); a
 * paint or the timeout ends the wait.
 */
#include "shell/firstpaint.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <utility>

FirstPaint::FirstPaint()
{
    m_latest.setSingleShot(true);
    m_latest.setInterval(1000);
    connect(&m_latest, &QTimer::timeout, this, &FirstPaint::runSteps);
}

void FirstPaint::then(std::function<void()> step)
{
    m_steps.push_back(std::move(step));
    if (m_latest.isActive())
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
            qApp->installEventFilter(this);
            m_latest.start();
            return;
        }
    // Even with no window the step runs from the event loop, after then() has returned.
    QTimer::singleShot(0, this, &FirstPaint::runSteps);
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && m_latest.isActive()) {
        // No longer waiting: later paints pass; runSteps() removes the filter.
        m_latest.stop();
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, &FirstPaint::runSteps);
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaint::runSteps()
{
    m_latest.stop();
    qApp->removeEventFilter(this);
    // The list is emptied first, so a step may call then() without disturbing this loop.
    for (const std::function<void()>& step : std::exchange(m_steps, {}))
        step();
}
