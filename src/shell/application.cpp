#include "shell/application.h"

#include "data/connection.h"
#include "data/databasecheck.h"
#include "data/fonts.h"
#include "data/importprocess.h"
#include "shell/accessconversion.h"
#include "shell/messagebox.h"
#include "shell/program.h"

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

    // A database file the program cannot use is named with what is wrong,
    // before any window works on it.
    DatabaseCheck::Result db = DatabaseCheck::check(Database::file());
    // An old Access database is offered for conversion, then looked at anew.
    if (db.problem == DatabaseCheck::Problem::JetDatabase) {
        if (AccessConversion::offer(Database::file(), ImportProcess()) != AccessConversion::Outcome::Converted)
            return 1;
        db = DatabaseCheck::check(Database::file());
    }
    if (!db.ok()) {
        MessageBox::critical(nullptr, db.message);
        return 1;
    }

    Program program;
    QTimer::singleShot(0, [&program] { program.start(); });
    return app.exec();
}
