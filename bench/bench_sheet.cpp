// Laying out and painting one sheet of sixteen labels, in process and as a
// whole tagmill-sheet-pdf run.
#include "data/connection.h"
#include "data/delivereddatabase.h"
#include "data/fonts.h"
#include "data/printqueue.h"
#include "data/rowset.h"
#include "printing/sheetlayout.h"
#include "printing/sheetpdf.h"
#include "sampleproducts.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

namespace
{
// A delivered database with a full sheet of Chinese labels in the queue.
class SheetDatabase
{
public:
    SheetDatabase()
    {
        m_path = m_dir.filePath(QStringLiteral("qtv.mdb"));
        DeliveredDatabase::create(m_path, true);
        Database::setFile(m_path);
        m_queue.load();
        SampleProducts::queueFullSheet(m_queue);
    }
    ~SheetDatabase() { Database::setFile(QString()); }

    QString path() const { return m_path; }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QVector<Row> queueRows() const { return m_queue.firstLabels(Sheet::LabelCount); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    PrintQueue m_queue;
};

void BM_ReportStart(benchmark::State& state)
{
    SheetDatabase db;
    const QVector<Row> rows = db.queueRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(readSheetLayout(rows));
}
BENCHMARK(BM_ReportStart)->Unit(benchmark::kMillisecond);

void BM_PaintPdf(benchmark::State& state)
{
    SheetDatabase db;
    const SheetLayout layout = readSheetLayout(db.queueRows());
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(writeSheetPdf(layout, out));
    }
}
BENCHMARK(BM_PaintPdf)->Unit(benchmark::kMillisecond);

// What one print does in the program, from the queue to a written file.
void BM_QueueToPdfFile(benchmark::State& state)
{
    SheetDatabase db;
    for (auto _ : state) {
        PrintQueue queue;
        queue.load();
        QFile out(db.file(QStringLiteral("sheet.pdf")));
        out.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(writeSheetPdf(readSheetLayout(queue.firstLabels(Sheet::LabelCount)), out));
    }
}
BENCHMARK(BM_QueueToPdfFile)->Unit(benchmark::kMillisecond);

// CPU time of the finished child processes so far, in milliseconds.
double childCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The whole tool, from process start to the written PDF. Its wall time
// depends on how busy the machine is; its own CPU time does not.
void BM_SheetPdfTool(benchmark::State& state)
{
    SheetDatabase db;
    const QStringList args{db.path(), db.file(QStringLiteral("tool.pdf"))};
    const double cpuBefore = childCpuMs();
    for (auto _ : state) {
        QProcess tool;
        tool.start(QStringLiteral(TAGMILL_SHEET_PDF), args);
        if (!tool.waitForFinished() || tool.exitCode() != 0) {
            state.SkipWithError("tagmill-sheet-pdf failed");
            break;
        }
    }
    state.counters["tool_cpu_ms"] = benchmark::Counter(
        (childCpuMs() - cpuBefore) / double(state.iterations()), benchmark::Counter::kDefaults);
}
BENCHMARK(BM_SheetPdfTool)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Fonts::installSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
