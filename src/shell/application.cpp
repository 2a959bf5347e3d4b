#include "shell/application.h"

#include "data/connection.h"
#include "data/databasefile.h"
#include "data/databaselocation.h"
#include "data/fonts.h"
#include "shell/commandline.h"
#include "shell/firstpaint.h"
#include "shell/firstpainttime.h"
#include "shell/fontwarmup.h"
#include "shell/messagebox.h"
#include "shell/pagecheck.h"
#include "shell/program.h"
#include "shell/programicon.h"
#include "shell/programstyle.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <cstdio>
#include <future>

namespace
{
// Standard buttons, the print dialog, the preview and the command-line help
// speak Chinese.
void speakChinese(QTranslator& qtTranslator)
{
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
}

// The database file the program works on, made from the installed template
// at the first start in the user's folder; empty when there is none to use
// (it has said why).
QString findDatabase(const QString& givenFile, QString& madeNotice)
{
    using namespace DatabaseLocation;
    const Folders folders = standardFolders();
    const Choice choice = choose(givenFile, folders);
    QSettings memory(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::applicationName(),
                     QCoreApplication::applicationName());
    const Prepared prepared = prepare(choice, folders, memory);
    if (!prepared.error.isEmpty()) {
        Startup::tell(prepared.error, true);
        return {};
    }
    if (prepared.made)
        madeNotice =
            QCoreApplication::translate("Application", "已为您建立数据库文件：\n%1\n\n"
                                                       "商品资料、待打印的标签和打印设置都保存在这个文件中。")
                .arg(QDir::toNativeSeparators(choice.file));
    return choice.file;
}

// Test hook: the face the windows draw in, then the windows that are open,
// by name, one a line.
void describeStart()
{
    std::printf("screen face: %s\n", qPrintable(QFontInfo(QApplication::font()).family()));
    QStringList names;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->objectName().isEmpty())
            names << w->objectName();
    names.sort();
    for (const QString& name : names)
        std::printf("window: %s\n", qPrintable(name));
    std::fflush(stdout);
}
} // namespace

int runTagmill(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Tagmill"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(TAGMILL_VERSION_MAJOR)
                                            .arg(TAGMILL_VERSION_MINOR)
                                            .arg(TAGMILL_VERSION_PATCH));
    if (CommandLine::asksForHelpOrVersion(argc, argv)) {
        QCoreApplication textOnly(argc, argv);
        QTranslator qtTranslator;
        speakChinese(qtTranslator);
        CommandLine::read(textOnly);
    }

    FontWarmUp fonts;
    QApplication app(argc, argv);
    QApplication::setStyle(new ProgramStyle);
    // A command line refused ends the program at once: the fonts are not
    // being listed then. Reading the configuration takes longer than this.
    const CommandLine::Options options = CommandLine::read(app);
    fonts.applicationMade();
    // The fonts are listed before the application object goes, whatever
    // ends the start.
    const auto listedFirst = qScopeGuard([&fonts] { fonts.waitForFonts(); });
    // A box would wait for a click that never comes.
    if (options.quitAfterStart)
        MessageBox::setTestMode(true);
    // The desktop matches the windows to the menu entry and its icon.
    QApplication::setDesktopFileName(ProgramIcon::Name);
    QApplication::setWindowIcon(ProgramIcon::icon());
    // The windows close themselves; the program ends through the main window.
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    QTranslator qtTranslator;
    speakChinese(qtTranslator);

    Fonts::installSubstitutions();
    // A box shown before the fonts are listed speaks in the windows' face
    // too; it is narrowed to the installed faces once they are.
    QApplication::setFont(Fonts::screenSong(10.5));

    // The program's own folder is the only place it looks for its database:
    // when its name cannot be read, there is no looking elsewhere.
    if (options.databaseFile.isEmpty()) {
        const Database::Location own = Database::locate(Database::programFolder());
        if (!own.problem.isEmpty()) {
            Startup::tell(own.problem, true);
            return 1;
        }
    }
    QString madeNotice;
    const QString file = findDatabase(options.databaseFile, madeNotice);
    if (file.isEmpty())
        return 1;
    Database::setFile(file);

    // The file is readied on a thread of its own, before any window works
    // on it; a file the program cannot use is named with what is wrong.
    std::future<Startup::Readiness> readied = std::async(std::launch::async, Startup::readyDatabase, file);
    Program program;
    // Takes the readied file's result: it can be taken once.
    const auto open = [&] {
        if (!Startup::openDatabase(readied.get()))
            return false;
        if (!madeNotice.isEmpty())
            Startup::tell(madeNotice, false);
        return true;
    };
    // While the fonts are still being listed (on a machine whose cores are
    // busy with the start, that takes longer than readying the file), what
    // the first window shows is read.
    if (!fonts.listed()) {
        if (!open())
            return 1;
        program.readAhead();
    }

    // The windows' first text waits for the fonts to be listed in any case;
    // waiting here makes sure that the program's own face, added to the
    // configuration just before, is among them. Were the windows to list the
    // fonts first, they would draw from the full face, slower to open. The
    // faces they draw in are loaded here, while the file may still be
    // readied.
    fonts.waitForFonts();
    QApplication::setFont(Fonts::screenSong(10.5));
    FontWarmUp::loadApplicationFont();
    if (readied.valid() && !open())
        return 1;

    // The pages are read once the first window has been painted, while the
    // program goes on: on a large file the reading takes longer than the
    // start, and beside it would slow it down. Damage ends the program.
    PageCheck pageCheck(file);

    FirstPaint firstPaint;
    QTimer::singleShot(0, [&program, &options, &firstPaint, &pageCheck] {
        program.start();
        if (options.quitAfterStart)
            firstPaint.then([&pageCheck, timed = options.timeFirstPaint] {
                if (timed)
                    FirstPaintTime::say();
                // The windows are named once the pages have been found sound.
                pageCheck.whenSound([] {
                    describeStart();
                    QApplication::exit(0);
                });
            });
        firstPaint.then([&pageCheck] { pageCheck.start(); });
    });
    return app.exec();
}
