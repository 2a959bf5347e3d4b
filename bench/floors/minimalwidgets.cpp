// The floor of a start: a Qt Widgets program that shows one window with a
// line of text and ends once it has been painted.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

namespace
{
class Window : public QMainWindow
{
protected:
    bool event(QEvent* e) override
    {
        const bool handled = QMainWindow::event(e);
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QApplication::quit);
        return handled;
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Window window;
    window.setCentralWidget(new QLabel(QStringLiteral("Tagmill"), &window));
    window.showMaximized();
    return app.exec();
}
