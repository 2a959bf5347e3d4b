#include "shell/application.h"

#include "data/fonts.h"
#include "shell/program.h"
#include "shell/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

int runTagmill(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tagmill"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(TAGMILL_VERSION_MAJOR)
                                            .arg(TAGMILL_VERSION_MINOR)
                                            .arg(TAGMILL_VERSION_PATCH));
    // The windows close themselves; the program ends through the main window.
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    // Standard buttons, the print dialog and the preview speak Chinese.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    Fonts::installSubstitutions();
    QApplication::setFont(Fonts::screenSong(10.5));

    if (!Startup::openDatabase())
        return 1;

    Program program;
    QTimer::singleShot(0, [&program] { program.start(); });
    return app.exec();
}
