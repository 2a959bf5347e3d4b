#include "shell/firstpaint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

void FirstPaint::then(std::function<void()> done)
{
    m_done = std::move(done);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
            qApp->installEventFilter(this);
            return;
        }
    QTimer::singleShot(0, this, std::exchange(m_done, {}));
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && m_done) {
        qApp->removeEventFilter(this);
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, std::exchange(m_done, {}));
    }
    return QObject::eventFilter(watched, event);
}
