// Whole programs against floors measured in the same run, timed from the
// start of the process to the first paint of its window (as each says it)
// and, beside that, to its end: the program until its main window is
// painted, against a minimal Qt Widgets program showing one line, and (with
// no goal, to show where the time goes) against the same minimal program
// with its heap prepared for large pages as the program prepares its own,
// with its line in Chinese in the program's screen face, and against the
// main window's widgets alone as plain Qt makes them; tagmill-sheet-pdf
// writing a full sheet, against a program that only starts Qt and writes
// one line of text in the same font to a PDF. Runs are interleaved, each of a
// pair first in turn, so that the machine's load falls on both alike; the
// medians of the times are printed, and the median of the ratios of each run
// to the floor run beside it.
#include "data/connection.h"
#include "data/delivereddatabase.h"
#include "data/printqueue.h"
#include "design/sheetdesign.h"
#include "shell/firstpainttime.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
// Single pairs of runs differ by a fifth or more on a busy machine; the
// median of this many pairs moves by a few hundredths between runs.
constexpr int Runs = 41;
constexpr double NoGoal = 0;

// One run: from the start of the process to its first paint (when it says
// one) and to its end, in milliseconds.
struct Run {
    double firstPaint = 0;
    double whole = 0;
};

Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto started = std::chrono::steady_clock::now();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardOutput().constData());
        std::exit(1);
    }
    const auto ended = std::chrono::steady_clock::now();
    const auto ms = [started](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - started).count();
    };
    Run r;
    r.whole = ms(ended);
    static const QRegularExpression said(
        QStringLiteral("^%1(\\d+)$").arg(QLatin1String(FirstPaintTime::Prefix)),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch painted = said.match(QString::fromUtf8(process.readAllStandardOutput()));
    r.firstPaint = painted.hasMatch() ? ms(std::chrono::steady_clock::time_point(
                                            std::chrono::nanoseconds(painted.captured(1).toLongLong())))
                                      : r.whole;
    return r;
}

// The value a fraction of the way up the sorted values (0.5: the median).
double quantile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.at(static_cast<std::size_t>(fraction * double(values.size() - 1) + 0.5));
}

double median(const std::vector<double>& values)
{
    return quantile(values, 0.5);
}

void compare(const char* what, const QString& program, const QStringList& arguments, const char* floorName,
             const QString& floor, const QStringList& floorArguments, double goal)
{
    // One run of each first, to bring the files into the page cache.
    run(program, arguments);
    run(floor, floorArguments);
    std::vector<double> times, floors, wholeTimes, wholeFloors, ratios, wholeRatios;
    for (int i = 0; i < Runs; ++i) {
        // Each goes first in every other pair: a run that follows a process
        // ending with much memory to give back (the program over a large
        // file) starts otherwise than one that follows a small one.
        Run timed, bare;
        if (i % 2 == 0) {
            timed = run(program, arguments);
            bare = run(floor, floorArguments);
        } else {
            bare = run(floor, floorArguments);
            timed = run(program, arguments);
        }
        times.push_back(timed.firstPaint);
        floors.push_back(bare.firstPaint);
        wholeTimes.push_back(timed.whole);
        wholeFloors.push_back(bare.whole);
        // Each run against the floor run beside it: a spell of load on the
        // machine slows both of a pair, and its ratio holds.
        ratios.push_back(timed.firstPaint / bare.firstPaint);
        wholeRatios.push_back(timed.whole / bare.whole);
    }
    const double ratio = median(ratios);
    // The middle half of the pairs' ratios shows how much the machine moved.
    // Three places, so that a ratio just over its goal does not read as
    // equal to it.
    std::printf("%-34s %7.1f ms   %-28s %7.1f ms   ratio %.3f [%.2f-%.2f]", what, median(times), floorName,
                median(floors), ratio, quantile(ratios, 0.25), quantile(ratios, 0.75));
    if (goal == NoGoal)
        std::printf("\n");
    else
        std::printf(" (goal <= %.2f) %s\n", goal, ratio <= goal ? "met" : "NOT MET");
    if (median(wholeTimes) != median(times))
        std::printf("%-34s %7.1f ms   %-28s %7.1f ms   ratio %.2f\n", "  start to end of the process",
                    median(wholeTimes), "", median(wholeFloors), median(wholeRatios));
}

// A database with the label field order stored (so the program opens its
// main window), `products` products and a full sheet of labels.
QString database(QTemporaryDir& dir, int products)
{
    const QString path = dir.filePath(QStringLiteral("qtv%1.mdb").arg(products));
    DeliveredDatabase::create(path, true);
    Connection c(path);
    c.exec(
        QStringLiteral("insert into sz values ('品名','产地','规格','数量','批号','检验员','生产日期','')"));
    c.begin();
    for (int i = 0; i < products; ++i)
        c.exec(QStringLiteral("insert into hwxx values (:c, :n, '甘肃', '片', '张明')"),
               {{QStringLiteral(":c"), QStringLiteral("cdg%1").arg(i)},
                {QStringLiteral(":n"), QStringLiteral("炒当归%1").arg(i)}});
    for (int k = 1; k <= Sheet::LabelCount; ++k)
        c.exec(QStringLiteral(
                   "insert into back values ('当归', '甘肃', '片', '1kg', :lot, '张明', '2026-12-01', "
                   "NULL, :k)"),
               {{QStringLiteral(":lot"), QStringLiteral("B%1").arg(k)}, {QStringLiteral(":k"), k}});
    c.commit();
    return path;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString small = database(dir, 0);
    const QString large = database(dir, 100000);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));

    compare("tagmill, start to main window", QStringLiteral(TAGMILL_PROGRAM),
            {QStringLiteral("--test-time-first-paint"), QStringLiteral("--database"), small},
            "minimal Qt Widgets", QStringLiteral(TAGMILL_MINIMAL_WIDGETS), {}, 1.3);
    compare("  the same, 100,000 products", QStringLiteral(TAGMILL_PROGRAM),
            {QStringLiteral("--test-time-first-paint"), QStringLiteral("--database"), large},
            "minimal Qt Widgets", QStringLiteral(TAGMILL_MINIMAL_WIDGETS), {}, 1.3);
    compare("  the same", QStringLiteral(TAGMILL_PROGRAM),
            {QStringLiteral("--test-time-first-paint"), QStringLiteral("--database"), small},
            "minimal, heap prepared", QStringLiteral(TAGMILL_MINIMAL_PREPARED_HEAP), {}, NoGoal);
    compare("  the same", QStringLiteral(TAGMILL_PROGRAM),
            {QStringLiteral("--test-time-first-paint"), QStringLiteral("--database"), small},
            "minimal, its line in Chinese", QStringLiteral(TAGMILL_MINIMAL_CHINESE), {}, NoGoal);
    compare("  the same", QStringLiteral(TAGMILL_PROGRAM),
            {QStringLiteral("--test-time-first-paint"), QStringLiteral("--database"), small},
            "main window's widgets alone", QStringLiteral(TAGMILL_MAIN_WINDOW_WIDGETS), {}, NoGoal);
    compare("tagmill-sheet-pdf, full sheet", QStringLiteral(TAGMILL_SHEET_PDF), {small, pdf},
            "one line to PDF", QStringLiteral(TAGMILL_PDF_LINE), {pdf}, 1.1);
    return 0;
}
