// The floor of a start: a Qt Widgets program that shows one window with a
// line of text and ends once it has been painted. Built a second time with
// TAGMILL_PREPARED_HEAP, it first prepares its heap as the program does.
#include "quitafterpaint.h"

#ifdef TAGMILL_PREPARED_HEAP
#include "shell/largepages.h"
#endif

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
#ifdef TAGMILL_PREPARED_HEAP
    LargePages::prepareHeap();
#endif
    QApplication app(argc, argv);
    QuitAfterPaint<QMainWindow> window;
    window.setCentralWidget(new QLabel(QStringLiteral("Tagmill"), &window));
    window.showMaximized();
    return app.exec();
}
