/*
 * Runs a table of typed texts through readCopyCount and compares each result with the whole number
 * expected. read_data fills the rows, and read runs once per row, fetching both columns by name.
 * Rows that expect no number carry a sentinel, which read turns into a check for an empty
 * optional.
 */
#include "entry/copycount.h"

#include <QtTest>

namespace
{
// Must stay outside -32768 to 32767, the range of counts the rows accept, or a real count would be
// taken for none.
const int NoCount = -1000000;
}

class TestCopyCount : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
};

void TestCopyCount::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("copies");

    const int none = NoCount;
    QTest::newRow("whole") << "6" << 6;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("blanks around") << "  7 " << 7;
    QTest::newRow("blanks inside") << "1 6" << 16;
    QTest::newRow("blank after sign") << "- 2" << -2;
    QTest::newRow("tab") << "\t4" << 4;
    QTest::newRow("trailing word") << "12件" << 12;
    QTest::newRow("second point stops") << "1.2.3" << 1;
    QTest::newRow("half down to even") << "2.5" << 2;
    QTest::newRow("half up to even") << "3.5" << 4;
    QTest::newRow("negative half") << "-2.5" << -2;
    QTest::newRow("above half") << "2.51" << 3;
    QTest::newRow("fraction only") << ".6" << 1;
    QTest::newRow("point after digits") << "3." << 3;
    QTest::newRow("exponent") << "1e1" << 10;
    QTest::newRow("exponent without digits") << "2e" << 2;
    QTest::newRow("exponent sign without digits") << "2e-" << 2;
    QTest::newRow("top of range") << "32767" << 32767;
    QTest::newRow("bottom of range") << "-32768" << -32768;
    // Rounding comes before the range check: -32768.5 goes to the even -32768 and is kept, 32767.5
    // to the even 32768 and is refused.
    QTest::newRow("rounds to bottom") << "-32768.5" << -32768;
    QTest::newRow("rounds past top") << "32767.5" << none;
    QTest::newRow("above range") << "40000" << none;
    QTest::newRow("below range") << "-32769" << none;
    QTest::newRow("overflows a double") << "1e400" << none;
    QTest::newRow("huge digits") << QString(400, QLatin1Char('9')) << none;
    QTest::newRow("word") << "abc" << none;
    QTest::newRow("word then number") << "abc12" << none;
    QTest::newRow("one blank") << " " << none;
    QTest::newRow("sign only") << "-" << none;
    QTest::newRow("point only") << "." << none;
    QTest::newRow("full-width digits") << "１６" << none;
}

void TestCopyCount::read()
{
    QFETCH(QString, text);
    QFETCH(int, copies);
    const std::optional<int> read = readCopyCount(text);
    if (copies == NoCount) {
        QVERIFY2(!read, qPrintable(QString::number(read.value_or(0))));
    } else {
        // A failed QVERIFY returns from the function, so the dereference below is reached only
        // with a value.
        QVERIFY(read);
        QCOMPARE(*read, copies);
    }
}

QTEST_APPLESS_MAIN(TestCopyCount)
#include "tst_copycount.moc"
