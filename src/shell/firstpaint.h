#pragma once

#include <QObject>
#include <functional>

// Runs a step once the first window has been painted (the moment the user
// sees the program), or at once when no window is shown. The step does not
// run once this object is gone.
class FirstPaint : public QObject
{
public:
    void then(std::function<void()> done);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_done;
};
