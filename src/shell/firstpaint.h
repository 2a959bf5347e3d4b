#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

// Runs steps once the first window has been painted (the moment the user
// sees the program), in the order they were given; at once when no window
// is shown, and a second after at the latest when a shown window is not
// painted (one started minimized). A step does not run once this object is
// gone.
class FirstPaint : public QObject
{
public:
    FirstPaint();
    void then(std::function<void()> step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runSteps();

    std::vector<std::function<void()>> m_steps;
    // While it runs, the paint is waited for.
    QTimer m_latest;
};
