// Dragging and nudging boxes in the sheet picture of the print settings
// window, against the picture's bare repaint as the floor: one mouse move
// with its repaint, the end of a drag (the store, the grid and the picture
// shown anew), and one nudge by the arrow key (stored at once).
#include "data/connection.h"
#include "data/delivereddatabase.h"
#include "data/fieldorderstore.h"
#include "data/fonts.h"
#include "data/printqueue.h"
#include "printing/printsettingswindow.h"
#include "printing/sheetpicture.h"
#include "sampleproducts.h"
#include "shell/messagebox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
// The window as a user has it: a delivered database with a full sheet of
// Chinese labels queued, the window shown at its own size.
class PictureFixture
{
public:
    PictureFixture()
    {
        m_path = m_dir.filePath(QStringLiteral("qtv.mdb"));
        DeliveredDatabase::create(m_path, true);
        Database::setFile(m_path);
        const QStringList items{QStringLiteral("品名"),     QStringLiteral("产地"),
                                QStringLiteral("规格"),     QStringLiteral("数量"),
                                QStringLiteral("批号"),     QStringLiteral("检验员"),
                                QStringLiteral("生产日期"), QString()};
        FieldOrderStore::write(items);
        m_queue.load();
        SampleProducts::queueFullSheet(m_queue);
        m_window.reset(PrintSettingsWindow::open(m_queue, items.mid(0, Sheet::LinesPerLabel)));
        m_window->adjustSize();
        m_window->show();
        QApplication::processEvents();
        m_picture = m_window->findChild<SheetPicture*>(QStringLiteral("sheetPicture"));
        m_picture->repaint();
    }
    ~PictureFixture()
    {
        m_window.reset();
        Database::setFile(QString());
    }

    SheetPicture* picture() const { return m_picture; }
    QPointF centreOf(int box) const { return m_picture->boxArea(box).center(); }

    void mouse(QEvent::Type type, const QPointF& at)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, m_picture->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(m_picture, &event);
    }
    void key(Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(m_picture, &event);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    PrintQueue m_queue;
    std::unique_ptr<PrintSettingsWindow> m_window;
    SheetPicture* m_picture = nullptr;
};

// The floor: the picture painted again with nothing changed.
void BM_PictureBareRepaint(benchmark::State& state)
{
    PictureFixture fixture;
    for (auto _ : state)
        fixture.picture()->repaint();
}
BENCHMARK(BM_PictureBareRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// One mouse move of a drag and the repaint it asks for.
void BM_DragMove(benchmark::State& state)
{
    PictureFixture fixture;
    const QPointF from = fixture.centreOf(50);
    fixture.mouse(QEvent::MouseButtonPress, from);
    fixture.mouse(QEvent::MouseMove, from + QPointF(20, 20));
    fixture.picture()->repaint();
    int step = 0;
    for (auto _ : state) {
        ++step;
        fixture.mouse(QEvent::MouseMove, from + QPointF(20 + step % 7, 20 + step % 5));
        fixture.picture()->repaint();
    }
    fixture.mouse(QEvent::MouseButtonRelease, from);
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMillisecond)->UseRealTime();

// The end of a drag. The frame that shows the box where it was dropped is
// painted before the store; the whole release also stores the move, reads
// the grid and the sheet anew and paints the stored sheet. Each drag starts
// where the last one left the box.
void dragEnd(benchmark::State& state, bool store)
{
    PictureFixture fixture;
    if (!store)
        QObject::disconnect(fixture.picture(), &SheetPicture::moveRequested, nullptr, nullptr);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QPointF from = fixture.centreOf(50);
        const QPointF to = from + QPointF(step++ % 2 ? -12 : 12, 0);
        fixture.mouse(QEvent::MouseButtonPress, from);
        fixture.mouse(QEvent::MouseMove, to);
        fixture.picture()->repaint();
        state.ResumeTiming();
        fixture.mouse(QEvent::MouseButtonRelease, to);
        fixture.picture()->repaint();
    }
}

void BM_DropFrame(benchmark::State& state)
{
    dragEnd(state, false);
}
BENCHMARK(BM_DropFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DropStored(benchmark::State& state)
{
    dragEnd(state, true);
}
BENCHMARK(BM_DropStored)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole drag of twenty moves and the release that stores it, per event:
// what the user's mouse meets on average.
void BM_WholeDragPerEvent(benchmark::State& state)
{
    PictureFixture fixture;
    constexpr int Moves = 20;
    int step = 0;
    for (auto _ : state) {
        const QPointF from = fixture.centreOf(50);
        const double way = step++ % 2 ? -1 : 1;
        fixture.mouse(QEvent::MouseButtonPress, from);
        for (int i = 1; i <= Moves; ++i) {
            fixture.mouse(QEvent::MouseMove, from + QPointF(way * i, 0));
            fixture.picture()->repaint();
        }
        fixture.mouse(QEvent::MouseButtonRelease, from + QPointF(way * Moves, 0));
        fixture.picture()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * (Moves + 1));
}
BENCHMARK(BM_WholeDragPerEvent)->Unit(benchmark::kMillisecond)->UseRealTime();

// One arrow key on a picked box: stored at once, shown anew.
void BM_Nudge(benchmark::State& state)
{
    PictureFixture fixture;
    fixture.mouse(QEvent::MouseButtonPress, fixture.centreOf(50));
    fixture.mouse(QEvent::MouseButtonRelease, fixture.centreOf(50));
    int step = 0;
    for (auto _ : state) {
        fixture.key(step++ % 2 ? Qt::Key_Left : Qt::Key_Right);
        fixture.picture()->repaint();
    }
}
BENCHMARK(BM_Nudge)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::installSubstitutions();
    // A refusal would wait for a click: it is recorded instead.
    MessageBox::setTestMode(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
