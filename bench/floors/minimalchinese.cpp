// The floor of a start in Chinese: the minimal Qt Widgets program, its one
// line of text in Chinese and in the program's screen face. Beside the
// minimal program, it shows what loading and drawing that face costs any
// program that speaks Chinese. Ends once the window has been painted.
#include "data/fonts.h"
#include "quitafterpaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Fonts::addOwnFaces(TAGMILL_OWN_FACES);
    Fonts::installSubstitutions();
    QApplication::setFont(Fonts::screenSong(10.5));
    QuitAfterPaint<QMainWindow> window;
    window.setCentralWidget(new QLabel(QStringLiteral("Tagmill 中药饮片标签（合格证）打印系统"), &window));
    window.showMaximized();
    return app.exec();
}
