#include "data/largepages.h"

#include <QFile>
#include <QtTest>
#include <cstdint>
#include <memory>

// The start's memory, the window's image among it, comes from the part of the
// heap that is asked to be backed by large pages.
class TestLargePages : public QObject
{
    Q_OBJECT
private slots:
    void windowImagesComeFromThePreparedHeap();
};

namespace
{
// Whether the mapping that holds the address is advised for large pages, as
// the system lists it for this process.
bool advisedForLargePages(const void* address)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    // The system's files report no size: read to the end.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        bool startRead = false, endRead = false;
        if (dash > 0 && space > dash) {
            const auto start = line.left(dash).toULongLong(&startRead, 16);
            const auto end = line.mid(dash + 1, space - dash - 1).toULongLong(&endRead, 16);
            if (startRead && endRead) {
                inside = start <= at && at < end;
                continue;
            }
        }
        if (inside && line.startsWith("VmFlags:"))
            return line.split(' ').contains("hg");
    }
    return false;
}
} // namespace

void TestLargePages::windowImagesComeFromThePreparedHeap()
{
    if (!LargePages::prepareHeap())
        QSKIP("large pages cannot be asked for here (another allocator, or none on this system)");
    // A maximized window's image on a 1920 × 1080 screen.
    const std::size_t imageBytes = std::size_t(1920) * 1080 * 4;
    auto image = std::make_unique<char[]>(imageBytes);
    QVERIFY(advisedForLargePages(image.get()));
    QVERIFY(advisedForLargePages(image.get() + imageBytes - 1));
    // Freed and made again, twice over (a window resized, a second window):
    // the prepared part has not been given back.
    image.reset();
    auto first = std::make_unique<char[]>(imageBytes);
    auto second = std::make_unique<char[]>(imageBytes);
    for (const char* block : {first.get(), second.get()}) {
        QVERIFY(advisedForLargePages(block));
        QVERIFY(advisedForLargePages(block + imageBytes - 1));
    }
}

QTEST_GUILESS_MAIN(TestLargePages)
#include "tst_largepages.moc"
