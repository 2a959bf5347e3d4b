#include "shell/largepages.h"

#include <QFile>
#include <QtTest>
#include <cstdint>
#include <memory>
#include <optional>
#include <unistd.h>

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
struct Mapping {
    std::uintptr_t start = 0;
    bool advisedForLargePages = false;
};

// The mapping that holds the address, as the system lists it for this
// process.
Mapping mappingOf(const void* address)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::optional<Mapping> holding;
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
                holding.reset();
                if (start <= at && at < end)
                    holding = Mapping{start, false};
                continue;
            }
        }
        if (holding && line.startsWith("VmFlags:")) {
            holding->advisedForLargePages = line.simplified().split(' ').contains("hg");
            return *holding;
        }
    }
    return {};
}
} // namespace

void TestLargePages::windowImagesComeFromThePreparedHeap()
{
    if (!LargePages::prepareHeap())
        QSKIP("large pages cannot be asked for here (another allocator, or none on this system)");
    // A maximized window's image on a 1920 × 1080 screen.
    const std::size_t imageBytes = std::size_t(1920) * 1080 * 4;
    auto image = std::make_unique<char[]>(imageBytes);
    const Mapping prepared = mappingOf(image.get());
    QVERIFY(prepared.advisedForLargePages);
    QVERIFY(mappingOf(image.get() + imageBytes - 1).advisedForLargePages);
    // The prepared part starts at a large page's boundary (less the small
    // page that holds the first block's header): the stretch below it, which
    // could only be served in small pages, is not used.
    QFile sizeFile(QStringLiteral("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size"));
    QVERIFY(sizeFile.open(QIODevice::ReadOnly));
    const std::uintptr_t large = sizeFile.readAll().trimmed().toULongLong();
    QVERIFY(large > 0);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    QCOMPARE((prepared.start + page) % large, std::uintptr_t(0));
    // Freed and made again, twice over (a window resized, a second window):
    // the prepared part has not been given back.
    image.reset();
    auto first = std::make_unique<char[]>(imageBytes);
    auto second = std::make_unique<char[]>(imageBytes);
    for (const char* block : {first.get(), second.get()}) {
        QVERIFY(mappingOf(block).advisedForLargePages);
        QVERIFY(mappingOf(block + imageBytes - 1).advisedForLargePages);
    }
}

QTEST_GUILESS_MAIN(TestLargePages)
#include "tst_largepages.moc"
