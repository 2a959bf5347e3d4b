// The floor of a start: a Qt Widgets program that shows one window with a
// line of text and ends once it has been painted.
#include "quitafterpaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QuitAfterPaint<QMainWindow> window;
    window.setCentralWidget(new QLabel(QStringLiteral("Tagmill"), &window));
    window.showMaximized();
    return app.exec();
}
