/*
 * Handles the arguments in two steps. asksForHelpOrVersion scans them raw, before any application
 * object exists, so that runTagmill can answer with a plain QCoreApplication; read then parses
 * them in full. read returns only for a command line it accepts, as help, version and errors end
 * the process inside it.
 */
#include "shell/commandline.h"

#include "data/databaselocation.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace
{
QString tr(const char* text)
{
    return QCoreApplication::translate("CommandLine", text);
}
} // namespace

bool CommandLine::asksForHelpOrVersion(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        for (const char* asks : {"-h", "-?", "--help", "--help-all", "-v", "--version"})
            if (argument == asks)
                return true;
    }
    return false;
}

CommandLine::Options CommandLine::read(const QCoreApplication& app)
{
    QCommandLineParser parser;
    // An empty given file yields the one used without --database. It is worked out before parsing
    // because process() may print the help that names it.
    const QString file = DatabaseLocation::choose({}, DatabaseLocation::standardFolders()).file;
    parser.setApplicationDescription(
        tr("Tagmill：打印中药饮片的合格证标签。\n\n"
           "数据库文件：程序所在的文件夹中有 qtv.mdb 时用它，否则用用户数据文件夹中的\n"
           "qtv.mdb（安装的程序第一次启动时由随程序安装的数据库建立）。\n"
           "现在是：%1")
            .arg(QDir::toNativeSeparators(file)));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption database(
        QStringLiteral("database"), tr("使用数据库文件 <文件>。该文件必须已经存在，不会新建。"), tr("文件"));
    parser.addOption(database);
    QCommandLineOption quitAfterStart(QStringLiteral("test-quit-after-start"),
                                      QStringLiteral("Test hook: end once the first window is up."));
    quitAfterStart.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(quitAfterStart);
    QCommandLineOption timeFirstPaint(
        QStringLiteral("test-time-first-paint"),
        QStringLiteral("Benchmark hook: as --test-quit-after-start, and say when the first window was painted."));
    timeFirstPaint.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(timeFirstPaint);

    // process() itself exits on help, version and unknown options, so the checks below see only
    // arguments that parsed.
    parser.process(app);
    const auto refuse = [](const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::exit(1);
    };
    if (!parser.positionalArguments().isEmpty())
        refuse(tr("多余的参数：%1").arg(parser.positionalArguments().join(QLatin1Char(' '))));
    // The value is empty as well when the option is absent, which is allowed, so isSet() is needed
    // to refuse just --database= with nothing after it.
    if (parser.isSet(database) && parser.value(database).isEmpty())
        refuse(tr("--database 需要一个文件名。"));
    // Timing implies quitting: --test-time-first-paint alone sets both flags. The values follow
    // the order of the fields in Options.
    const bool timed = parser.isSet(timeFirstPaint);
    return {parser.value(database), timed || parser.isSet(quitAfterStart), timed};
}
