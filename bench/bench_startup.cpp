// Whole programs, start to end, against floors measured in the same run:
// the program started until its main window is painted, against a minimal
// Qt Widgets program showing one window, and (with no goal, to show what
// the program adds of its own) against the main window's widgets alone;
// tagmill-sheet-pdf writing a full sheet, against a program that only
// starts Qt and writes one line of text in the same font to a PDF. Runs are
// interleaved, so that the machine's load falls on both alike; the medians
// and their ratio are printed.
#include "data/connection.h"
#include "data/delivereddatabase.h"
#include "data/printqueue.h"
#include "design/sheetdesign.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int Runs = 21;
constexpr double NoGoal = 0;

double runMs(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardOutput().constData());
        std::exit(1);
    }
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void compare(const char* what, const QString& program, const QStringList& arguments, const char* floorName,
             const QString& floor, const QStringList& floorArguments, double goal)
{
    // One run of each first, to bring the files into the page cache.
    runMs(program, arguments);
    runMs(floor, floorArguments);
    std::vector<double> times, floors;
    for (int i = 0; i < Runs; ++i) {
        times.push_back(runMs(program, arguments));
        floors.push_back(runMs(floor, floorArguments));
    }
    const double ratio = median(times) / median(floors);
    std::printf("%-34s %7.1f ms   %-28s %7.1f ms   ratio %.2f", what, median(times), floorName,
                median(floors), ratio);
    if (goal == NoGoal)
        std::printf("\n");
    else
        std::printf(" (goal <= %.2f) %s\n", goal, ratio <= goal ? "met" : "NOT MET");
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
            {QStringLiteral("--test-quit-after-start"), QStringLiteral("--database"), small},
            "minimal Qt Widgets", QStringLiteral(TAGMILL_MINIMAL_WIDGETS), {}, 1.3);
    compare("  the same, 100,000 products", QStringLiteral(TAGMILL_PROGRAM),
            {QStringLiteral("--test-quit-after-start"), QStringLiteral("--database"), large},
            "minimal Qt Widgets", QStringLiteral(TAGMILL_MINIMAL_WIDGETS), {}, 1.3);
    compare("  the same", QStringLiteral(TAGMILL_PROGRAM),
            {QStringLiteral("--test-quit-after-start"), QStringLiteral("--database"), small},
            "main window's widgets alone", QStringLiteral(TAGMILL_MAIN_WINDOW_WIDGETS), {}, NoGoal);
    compare("tagmill-sheet-pdf, full sheet", QStringLiteral(TAGMILL_SHEET_PDF), {small, pdf},
            "one line to PDF", QStringLiteral(TAGMILL_PDF_LINE), {pdf}, 1.1);
    return 0;
}
