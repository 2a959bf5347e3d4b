// The windows as the user meets them, in the real program's windows: one
// keystroke of either product search in label entry, from the key event to
// the grid painted (also right after a label has been queued, by this copy
// of the program and by another), and opening each window with a grid, from
// the show to the window painted, over 1,000, 10,000 and 100,000 products
// (and a queue of 10,000 labels). The floor, measured in the same run, is
// the grid's bare repaint; every figure is printed beside it, medians of
// interleaved runs.
#include "data/connection.h"
#include "data/fonts.h"
#include "data/productcatalog.h"
#include "sampleproducts.h"
#include "shell/largepages.h"
#include "shell/messagebox.h"
#include "shell/program.h"
#include "shell/programstyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace
{
constexpr int Runs = 21;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void type(QWidget* box, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
}

void backspace(QWidget* box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

// The window painted now, as the screen would get it.
void paint(QWidget* window)
{
    window->repaint();
}

struct Keystrokes {
    double name, code, empty, afterSave, afterOtherCopy, floor;
};

// One keystroke into each search box of label entry, and back to empty;
// then the name keystroke again right after a label has been queued, as
// when the user saves one label and searches for the next product, and
// right after another copy of the program has queued one.
Keystrokes keystrokes(Program& program)
{
    QWidget* entry = program.windows().show(WindowId::LabelEntry);
    auto* grid = entry->findChild<QTableView*>(QStringLiteral("DataGrid1"));
    auto* name = entry->findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* code = entry->findChild<QLineEdit*>(QStringLiteral("Text8"));
    QApplication::processEvents();
    std::vector<double> names, codes, empties, afterSaves, afterOtherCopies, floors;
    Connection otherCopy(Database::file());
    const auto nameKeystroke = [&] {
        return timeMs([&] {
            type(name, QStringLiteral("片"));
            paint(grid->viewport());
        });
    };
    for (int i = 0; i < Runs; ++i) {
        floors.push_back(timeMs([&] { paint(grid->viewport()); }));
        names.push_back(nameKeystroke());
        empties.push_back(timeMs([&] {
            backspace(name);
            paint(grid->viewport());
        }));
        codes.push_back(timeMs([&] {
            type(code, QStringLiteral("c"));
            paint(grid->viewport());
        }));
        backspace(code);
        QApplication::processEvents();
        // No sheet limit: the queue of the 10,000-label file is past it.
        program.queue().appendCopies({"当归", "甘肃", "片", "1kg", "A1", "张明", "2026-12-01"}, 1,
                                     std::numeric_limits<int>::max());
        afterSaves.push_back(nameKeystroke());
        backspace(name);
        QApplication::processEvents();
        otherCopy.exec(QStringLiteral("insert into back values ('当归', '甘肃', '片', '1kg', 'A1', '张明', "
                                      "'2026-12-01', NULL, 0)"));
        afterOtherCopies.push_back(nameKeystroke());
        backspace(name);
        QApplication::processEvents();
    }
    program.windows().unload(WindowId::LabelEntry);
    return {median(names), median(codes), median(empties), median(afterSaves), median(afterOtherCopies),
            median(floors)};
}

// A window shown and painted; `first` the first time in the run.
double opening(Program& program, WindowId id)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        times.push_back(timeMs([&] {
            QWidget* w = program.windows().show(id);
            paint(w);
        }));
        program.windows().unload(id);
        QApplication::processEvents();
    }
    return median(times);
}
} // namespace

int main(int argc, char** argv)
{
    // The heap as the program prepares it.
    LargePages::prepareHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The windows in the style the program gives them.
    QApplication::setStyle(new ProgramStyle);
    Fonts::addOwnFaces(TAGMILL_OWN_FACES);
    MessageBox::setTestMode(true);
    QTemporaryDir dir;
    std::printf("%9s | %-28s | %-28s | %-28s | %s\n", "products", "keystroke name 片 (ms, xfloor)",
                "keystroke code c", "back to empty (all rows)", "grid repaint (floor)");
    for (int products : {1000, 10000, 100000}) {
        const QString path = dir.filePath(QStringLiteral("qtv%1.mdb").arg(products));
        SampleProducts::makeDatabase(path, products, products == 10000 ? 10000 : 0);
        Database::setFile(path);
        Program program;
        program.windows().show(WindowId::Main);
        const Keystrokes k = keystrokes(program);
        std::printf(
            "%9d | %8.2f %5.1fx             | %8.2f %5.1fx             | %8.2f %5.1fx             | %.2f\n",
            products, k.name, k.name / k.floor, k.code, k.code / k.floor, k.empty, k.empty / k.floor,
            k.floor);
        std::printf("          keystroke name 片 right after a label is queued: %.2f ms, %.1fx; "
                    "by another copy: %.2f ms, %.1fx\n",
                    k.afterSave, k.afterSave / k.floor, k.afterOtherCopy, k.afterOtherCopy / k.floor);
        std::printf(
            "          open (ms): products %.1f, label entry %.1f, print settings %.1f, main%s %.1f\n",
            opening(program, WindowId::Products), opening(program, WindowId::LabelEntry),
            opening(program, WindowId::PrintSettings), products == 10000 ? " (10,000 queued)" : "",
            timeMs([&] {
                program.windows().reloadMain();
                paint(program.windows().find(WindowId::Main));
            }));
        {
            // The first product window of a run, as the user meets it: the
            // products were read in the background after the start, or not.
            Program fresh;
            fresh.products().preload();
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 1000)
                QApplication::processEvents();
            const double preloaded = timeMs([&] { paint(fresh.windows().show(WindowId::Products)); });
            Program cold;
            const double unread = timeMs([&] { paint(cold.windows().show(WindowId::Products)); });
            std::printf(
                "          first product window: %.1f ms after the background read, %.1f ms without it\n",
                preloaded, unread);
        }
        const ProductCatalog& catalog = program.products();
        std::printf("          products held: %.2f MB for %.2f MB of text (%.2fx)\n",
                    catalog.bytesHeld() / 1e6, catalog.textBytes() / 1e6,
                    double(catalog.bytesHeld()) / double(catalog.textBytes()));
    }
    return 0;
}
