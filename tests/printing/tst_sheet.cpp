/*
 * Checks how a print sheet comes about, from the stored queue and settings to the painted page.
 * readSheetLayout() merges queue rows with the tables bqsz and bbsz into a SheetLayout,
 * paintSheet() draws it and reports labels that were cut or fall off the paper, and SheetReport
 * and the command-line tool tagmill-sheet-pdf bring the result to the screen or into a file. The
 * tests enter at each of these stages, mostly after changing the database with SQL. Others check
 * that an output file which is the database itself is refused.
 */
#include "data/fonts.h"
#include "data/printqueue.h"
#include "printing/labelstock.h"
#include "printing/sheetlayout.h"
#include "printing/sheetpainter.h"
#include "printing/sheetreport.h"
#include "support/pdfwords.h"
#include "support/testdatabase.h"
#include "support/testprogram.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QtTest>
#include <unistd.h>

namespace
{
// Line i of label k reads "标签k第i行", so every text on the sheet is unique.
QString textOf(int label, int line)
{
    return QStringLiteral("标签%1第%2行").arg(label).arg(line);
}

// Queue rows as the print queue holds them: seven lines, a spare column and
// the running number. The row that fills `nullBox` holds Null there.
QVector<Row> queueRows(int count, int nullBox = 0)
{
    QVector<Row> rows;
    for (int k = 1; k <= count; ++k) {
        Row row;
        for (int i = 1; i <= Sheet::LinesPerLabel; ++i)
            row << (Sheet::boxOf(k, i) == nullBox ? QVariant() : QVariant(textOf(k, i)));
        row << QVariant() << k;
        rows << row;
    }
    return rows;
}

void insertQueue(const TestDatabase& db, int count)
{
    for (const Row& row : queueRows(count))
        db.exec(QStringLiteral("insert into back values (?, ?, ?, ?, ?, ?, ?, ?, ?)"), QVariantList(row));
}

using Margins = QList<double>; // top, bottom, left, right
// The margins in the test database as it comes, in twips. They differ from the design margin of
// 1440, so a fallback to the design shows up in the comparison.
const Margins DeliveredMargins{1000, 1000, 680, 680};

Margins marginsOf(const SheetLayout& layout)
{
    return {layout.topMargin, layout.bottomMargin, layout.leftMargin, layout.rightMargin};
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Paints for real into a PDF kept in memory, because what falls off the paper depends on the size
// of the text as well as on the box. The page margins are set to 0 so that the paintable area is
// the whole A4 paper.
QStringList labelsOutsideA4(const SheetLayout& layout)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    return paintSheet(painter, SheetPage::of(pdf), layout).outside;
}
} // namespace

// The rows of a _data function are run one by one, each with its own init() and cleanup(), so a
// table dropped for one row does not stay dropped for the next.
class TestSheet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void sameLayoutTwice();
    void longTextIsCutAtTheBoxEdge();
    void cutsAtCharacterBoundaries();
    void labelsThePaperCuts_data();
    void labelsThePaperCuts();
    void pdfPlacesEveryBox();
    void pdfToolRefusesABadDatabase_data();
    void pdfToolRefusesABadDatabase();
    void pdfToolKeepsTheOlderFileWhenWritingFails();
    void previewFromTheMainWindow();
    void previewOpensReadable();
    void printUsesTheStoredQueue();
    void previewSaysWhatCannotBeRead();
    void printToFileNeverWritesOverTheDatabase_data();
    void printToFileNeverWritesOverTheDatabase();
    void pdfToolNeverWritesOverTheDatabase_data();
    void pdfToolNeverWritesOverTheDatabase();
    void pdfToolHelp();

private:
    std::unique_ptr<TestProgram> m_program;
    TestDatabase* m_db = nullptr;
    MessageRecorder* m_messages = nullptr;
};

// Runs once before the first init(), so the font setup is in place before a test measures or
// paints text.
void TestSheet::initTestCase()
{
    Fonts::installSubstitutions();
}

void TestSheet::init()
{
    m_program = std::make_unique<TestProgram>();
    m_db = &m_program->db();
    m_messages = &m_program->messages();
}

void TestSheet::cleanup()
{
    m_program.reset();
}

void TestSheet::layout_data()
{
    // Each row states the full layout expected from its queue and setup, so a side effect on
    // another box or margin fails too. Places are (left, top) in twips, while the SQL names 上端,
    // the top, first.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("nullBox");
    QTest::addColumn<QStringList>("setup");
    // `box` stands at (left, top); every other box at its design place
    // moved by `shift`.
    QTest::addColumn<int>("box");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<Margins>("margins");
    QTest::addColumn<int>("filledLabels");

    const QPointF none;
    const QStringList noSetup;
    QTest::newRow("three rows fill A1 to C1")
        << 3 << 0 << noSetup << 1 << QPointF(567, 142) << none << 10.5 << DeliveredMargins << 3;
    QTest::newRow("sixteen rows fill up to D4")
        << 16 << 0 << noSetup << 112 << QPointF(7795, 13039) << none << 10.5 << DeliveredMargins << 16;
    QTest::newRow("a seventeenth row never appears")
        << 17 << 0 << noSetup << 106 << QPointF(7795, 9921) << none << 10.5 << DeliveredMargins << 16;
    QTest::newRow("a Null column leaves one box empty")
        << 2 << 10 << noSetup << 10 << QPointF(2835, 992) << none << 10.5 << DeliveredMargins << 2;
    // All rows are moved by 7 down and 11 right before Label50's row is deleted. Box 50 must then
    // stand at its design place while the other 111 show the shift, which tells a fallback apart
    // from a row that was read.
    QTest::newRow("a box without its row keeps its design place")
        << 0 << 0
        << QStringList{QStringLiteral("update bqsz set 上端 = 上端 + 7, 左端 = 左端 + 11"),
                       QStringLiteral("delete from bqsz where 字段 = 'Label50'")}
        << 50 << QPointF(7795, 3260) << QPointF(11, 7) << 10.5 << DeliveredMargins << 0;
    QTest::newRow("one moved box moves alone")
        << 0 << 0
        << QStringList{QStringLiteral("update bqsz set 上端 = 4000, 左端 = 8000 where 字段 = 'Label50'")}
        << 50 << QPointF(8000, 4000) << none << 10.5 << DeliveredMargins << 0;
    QTest::newRow("Label33 is read like every box")
        << 0 << 0
        << QStringList{QStringLiteral("update bqsz set 上端 = 4444, 左端 = 1111 where 字段 = 'Label33'")}
        << 33 << QPointF(1111, 4444) << none << 10.5 << DeliveredMargins << 0;
    QTest::newRow("Label89 is read like every box")
        << 0 << 0
        << QStringList{QStringLiteral("update bqsz set 上端 = 9999, 左端 = 2222 where 字段 = 'Label89'")}
        << 89 << QPointF(2222, 9999) << none << 10.5 << DeliveredMargins << 0;
    // The two coordinates fall back separately: the stored top 3333 is used and the Null left
    // becomes the design's 7795.
    QTest::newRow("a Null coordinate keeps that coordinate")
        << 0 << 0
        << QStringList{QStringLiteral("update bqsz set 上端 = 3333, 左端 = NULL where 字段 = 'Label50'")}
        << 50 << QPointF(7795, 3333) << none << 10.5 << DeliveredMargins << 0;
    QTest::newRow("no box table: every box at its design place")
        << 1 << 0 << QStringList{QStringLiteral("drop table bqsz")} << 1 << QPointF(567, 142) << none << 10.5
        << DeliveredMargins << 1;
    QTest::newRow("font size 12 for every box")
        << 0 << 0 << QStringList{QStringLiteral("update bbsz set 字号 = 12")} << 1 << QPointF(567, 142)
        << none << 12.0 << DeliveredMargins << 0;
    QTest::newRow("a fractional font size stays unrounded")
        << 0 << 0 << QStringList{QStringLiteral("update bbsz set 字号 = 9.75")} << 1 << QPointF(567, 142)
        << none << 9.75 << DeliveredMargins << 0;
    // This and the font size rows below share one rule: a size that is Null or outside 1 to 1638
    // points is replaced by 10.5, not clamped to the nearer limit. 1638 itself is still accepted.
    QTest::newRow("a Null font size keeps the design size")
        << 0 << 0 << QStringList{QStringLiteral("update bbsz set 字号 = NULL")} << 1 << QPointF(567, 142)
        << none << 10.5 << DeliveredMargins << 0;
    QTest::newRow("a font size of nothing keeps the design size")
        << 0 << 0 << QStringList{QStringLiteral("update bbsz set 字号 = 0")} << 1 << QPointF(567, 142) << none
        << 10.5 << DeliveredMargins << 0;
    QTest::newRow("a font size too large to print keeps the design size")
        << 0 << 0 << QStringList{QStringLiteral("update bbsz set 字号 = 5000")} << 1 << QPointF(567, 142)
        << none << 10.5 << DeliveredMargins << 0;
    QTest::newRow("a font size below 1 point keeps the design size")
        << 0 << 0 << QStringList{QStringLiteral("update bbsz set 字号 = 0.01")} << 1 << QPointF(567, 142)
        << none << 10.5 << DeliveredMargins << 0;
    QTest::newRow("the largest font size")
        << 0 << 0 << QStringList{QStringLiteral("update bbsz set 字号 = 1638")} << 1 << QPointF(567, 142)
        << none << 1638.0 << DeliveredMargins << 0;
    // 1e39 is beyond the largest single precision number, about 3.4e38, and falls back to 1440.
    // -3e38 is in range and comes back rounded to single precision, so the expected value is
    // rounded the same way through the f suffix.
    QTest::newRow("a margin past single precision keeps 1440")
        << 0 << 0 << QStringList{QStringLiteral("update bbsz set 上边距 = 1e39, 下边距 = -3e38")} << 1
        << QPointF(567, 142) << none << 10.5 << Margins{1440, double(-3e38f), 680, 680} << 0;
    QTest::newRow("margins in the order of their column names")
        << 0 << 0
        << QStringList{QStringLiteral(
               "update bbsz set 上边距 = 1, 下边距 = 2, 左边距 = 3, 右边距 = 4, 字号 = 11")}
        << 1 << QPointF(567, 142) << none << 11.0 << Margins{1, 2, 3, 4} << 0;
    QTest::newRow("a Null margin keeps 1440")
        << 0 << 0 << QStringList{QStringLiteral("update bbsz set 上边距 = NULL")} << 1 << QPointF(567, 142)
        << none << 10.5 << Margins{1440, 1000, 680, 680} << 0;
    // 'inf' is text that number parsing can turn into infinity; it must fall back just as a plain
    // word does. 上边距 and 下边距 keep their stored 1000.
    QTest::newRow("a margin that is no number keeps 1440")
        << 0 << 0 << QStringList{QStringLiteral("update bbsz set 左边距 = '宽', 右边距 = 'inf'")} << 1
        << QPointF(567, 142) << none << 10.5 << Margins{1000, 1000, 1440, 1440} << 0;
    QTest::newRow("no sheet settings: design margins and size")
        << 0 << 0 << QStringList{QStringLiteral("delete from bbsz")} << 1 << QPointF(567, 142) << none << 10.5
        << Margins{1440, 1440, 1440, 1440} << 0;
}

void TestSheet::layout()
{
    QFETCH(int, rows);
    QFETCH(int, nullBox);
    QFETCH(QStringList, setup);
    QFETCH(int, box);
    QFETCH(QPointF, at);
    QFETCH(QPointF, shift);
    QFETCH(double, fontSize);
    QFETCH(Margins, margins);
    QFETCH(int, filledLabels);

    for (const QString& sql : setup)
        m_db->exec(sql);
    const SheetLayout layout = readSheetLayout(queueRows(rows, nullBox));

    QCOMPARE(marginsOf(layout), margins);
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        const SheetBox& b = layout.box(n);
        const Sheet::Rect design = Sheet::designBox(n);
        // Only the named box has a place of its own in the test row; the rest are computed. With
        // shift (11, 7), box 1 is expected at 567 + 11 = 578 and 142 + 7 = 149.
        const QPointF expected = n == box ? at : QPointF(design.left, design.top) + shift;
        QCOMPARE(QPointF(b.rect.left, b.rect.top), expected);
        QCOMPARE(b.rect.width, design.width);
        QCOMPARE(b.rect.height, design.height);
        QCOMPARE(b.fontSize, fontSize);
        const int label = Sheet::labelOfBox(n);
        const QString text =
            label <= filledLabels && n != nullBox ? textOf(label, Sheet::lineOfBox(n)) : QString();
        QCOMPARE(b.text, text);
    }
}

void TestSheet::sameLayoutTwice()
{
    insertQueue(*m_db, 5);
    m_db->exec(QStringLiteral("update bqsz set 上端 = 500 where 字段 = 'Label3'"));
    PrintQueue* queue = (&m_program->queue());
    // insertQueue() writes to the table and goes around this object, so the queue has to read the
    // five rows before it is asked for them.
    queue->load();
    const SheetLayout first = readSheetLayout(queue->firstLabels(Sheet::LabelCount));
    const SheetLayout second = readSheetLayout(queue->firstLabels(Sheet::LabelCount));
    QCOMPARE(marginsOf(second), marginsOf(first));
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        QCOMPARE(second.box(n).text, first.box(n).text);
        QCOMPARE(second.box(n).rect.top, first.box(n).rect.top);
        QCOMPARE(second.box(n).rect.left, first.box(n).rect.left);
    }
    // Two equally wrong layouts would pass the loop, so one changed place and one text are checked
    // outright. Five rows fill 5 * 7 = 35 boxes, which makes box 35 the last filled one.
    QCOMPARE(first.box(3).rect.top, 500.0);
    QCOMPARE(first.box(35).text, textOf(5, 7));
}

void TestSheet::longTextIsCutAtTheBoxEdge()
{
    SheetLayout layout = SheetLayout::design();
    // boxes[] counts from 0 and box numbers from 1: this is box 1, and boxes[8] is box 9 in label
    // B1, whose short text fits and must not be reported.
    layout.boxes[0].text = QStringLiteral("当归当归当归当归当归当归当归当归当归当归当归当归");
    layout.boxes[8].text = QStringLiteral("甘肃");
    // At 144 dpi a pixel is 1440 / 144 = 10 twips. The image covers only the top 4000 twips, 400
    // pixels, which is enough for the first line; the paper given to paintSheet() is still the
    // full 12240 by 15840 twips, 8.5 by 11 inches.
    constexpr double dpi = 144;
    QImage image(int(12240 * dpi / 1440), int(4000 * dpi / 1440), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const SheetPaintResult painted =
        paintSheet(painter, {dpi, dpi, QPointF(), QRectF(0, 0, 12240, 15840)}, layout);
    painter.end();
    QVERIFY(painted.outside.isEmpty());
    // The cut is never silent: the box and its label are named.
    QCOMPARE(painted.cutBoxes, QVector<int>{1});
    QCOMPARE(painted.cut, QStringList{QStringLiteral("标签A1")});

    const auto px = [&](double twips) { return int(twips * dpi / 1440); };
    const Sheet::Rect box = Sheet::designBox(1);
    // Box places are relative to the margins, and vertically to the page header as well, so these
    // are added before changing to pixels. The left edge of box 1 is at leftMargin + 567.
    const int top = px(layout.topMargin + Sheet::PageHeaderHeight + box.top);
    const int bottom = px(layout.topMargin + Sheet::PageHeaderHeight + box.top + box.height);
    const int edge = px(layout.leftMargin + box.left + box.width);
    const auto inked = [&](int fromX, int toX) {
        for (int y = top; y < bottom; ++y)
            for (int x = fromX; x < toX; ++x)
                if (image.pixelColor(x, y) != Qt::white)
                    return true;
        return false;
    };
    // Ink inside the box is required first, as a blank image would also pass the next check.
    QVERIFY(inked(px(layout.leftMargin + box.left), edge));
    // The pixel at the edge is left out for rounding. The scan ends 100 twips into box 8, which is
    // left empty, so text running on from box 1 would show there.
    QVERIFY(!inked(edge + 1, px(layout.leftMargin + Sheet::designBox(8).left + 100)));
}

// A text is cut after its last whole character: the part shown is the
// longest beginning that fits, never half a glyph; and on a described stock,
// a text that runs past its label's outline is named too.
void TestSheet::cutsAtCharacterBoundaries()
{
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(Fonts::song(10.5));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QString text = QStringLiteral("当归😀e\u0301x");
    // The widths lie just above, just below and exactly at whole characters. 当归😀 less 0.1 must
    // drop the emoji entirely, though it takes two UTF-16 units, and e with its combining accent
    // must stay together and still fit at exactly its own width.
    const double widths[] = {0, metrics.horizontalAdvance(QStringLiteral("当")) + 0.1,
                             metrics.horizontalAdvance(QStringLiteral("当归😀")) - 0.1,
                             metrics.horizontalAdvance(QStringLiteral("当归😀e\u0301")), 1e6};
    const QString expected[] = {QString(), QStringLiteral("当"), QStringLiteral("当归"),
                                QStringLiteral("当归😀e\u0301"), text};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(fittingText(metrics, text, widths[i]), expected[i]);
    painter.end();

    SheetLayout layout = SheetLayout::design();
    layout.setLabelCells(*LabelStock::preset(LabelStock::presets().first().name));
    layout.boxes[Sheet::boxOf(2, 1) - 1].text = QStringLiteral("当归"); // inside 标签B1
    // Label 标签A1's boxes stand where the design puts them: its first line
    // starts inside the stock's first label, so a short text fits.
    layout.boxes[0].text = QStringLiteral("当");
    // Box 50 (标签D2) is moved across the cut between two labels.
    layout.boxes[49].rect.left = 11906 - layout.leftMargin - 200;
    // The box now starts 200 twips before the right edge of the 11906 twips wide paper, and two
    // characters of 10.5 points need about 2 * 210 = 420, so the text runs past the outline.
    layout.boxes[49].text = QStringLiteral("黄芪");
    QImage sheet(1240, 1754, QImage::Format_RGB32);
    QPainter onSheet(&sheet);
    const SheetPaintResult painted =
        paintSheet(onSheet, {150, 150, QPointF(), QRectF(0, 0, 11906, 16838)}, layout);
    QCOMPARE(painted.cut, QStringList{QStringLiteral("标签D2")});
}

void TestSheet::labelsThePaperCuts_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("outside");

    const QStringList columnD{QStringLiteral("标签D1"), QStringLiteral("标签D2"), QStringLiteral("标签D3"),
                              QStringLiteral("标签D4")};
    QTest::newRow("the delivered sheet fits on A4") << 16 << QStringList() << QStringList();
    // Column D starts at 3500 + 7795 = 11295 twips, which leaves 611 of the 11906 twips of A4
    // width, too little for three characters of 210 twips.
    QTest::newRow("a wide left margin pushes column D off")
        << 16 << QStringList{QStringLiteral("update bbsz set 左边距 = 3500")} << columnD;
    // The margin is the same, but 3 rows fill A1 to C1 only, so nothing with text lies off the
    // paper.
    QTest::newRow("empty labels off the paper lose nothing")
        << 3 << QStringList{QStringLiteral("update bbsz set 左边距 = 3500")} << QStringList();
    QTest::newRow("one box moved below the paper")
        << 16 << QStringList{QStringLiteral("update bqsz set 上端 = 16000 where 字段 = 'Label110'")}
        << QStringList{QStringLiteral("标签D4")};
    QStringList all;
    for (int label = 1; label <= Sheet::LabelCount; ++label)
        all << Sheet::labelName(label);
    QTest::newRow("the largest font size runs every label off")
        << 16 << QStringList{QStringLiteral("update bbsz set 字号 = 1638")} << all;
    // Both values are just within single precision and so count as valid margins; the painting has
    // to cope with places this far out and still name each label.
    QTest::newRow("the largest margins push every label off")
        << 16 << QStringList{QStringLiteral("update bbsz set 上边距 = 3.4e38, 左边距 = -3.4e38")} << all;
    // 8 queue rows fill two rows of labels; only the upper one is lifted past the edge and may be
    // named.
    QTest::newRow("a negative top margin lifts row 1 off")
        << 8 << QStringList{QStringLiteral("update bbsz set 上边距 = -500")}
        << QStringList{QStringLiteral("标签A1"), QStringLiteral("标签B1"), QStringLiteral("标签C1"),
                       QStringLiteral("标签D1")};
}

void TestSheet::labelsThePaperCuts()
{
    QFETCH(int, rows);
    QFETCH(QStringList, setup);
    QFETCH(QStringList, outside);
    for (const QString& sql : setup)
        m_db->exec(sql);
    QCOMPARE(labelsOutsideA4(readSheetLayout(queueRows(rows))), outside);
}

void TestSheet::pdfPlacesEveryBox()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils)");
    insertQueue(*m_db, 16);
    // These values differ from both the delivered and the design ones, so the tool must have read
    // them from the database it was given.
    m_db->exec(QStringLiteral("update bbsz set 上边距 = 1210, 左边距 = 905"));
    m_db->exec(QStringLiteral("update bqsz set 上端 = 7011, 左端 = 3007 where 字段 = 'Label53'"));
    const QString pdf = m_db->folder() + QStringLiteral("/sheet.pdf");

    QProcess tool;
    tool.start(QStringLiteral(TAGMILL_SHEET_PDF), {m_db->path(), pdf});
    QVERIFY(tool.waitForFinished());
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());

    // Words are looked up by their text, which works since textOf() gives each box a different
    // one.
    const QHash<QString, QPointF> words = pdfWords(pdf);
    for (int n = 1; n <= Sheet::BoxCount; ++n)
        QVERIFY2(words.contains(textOf(Sheet::labelOfBox(n), Sheet::lineOfBox(n))),
                 qPrintable(Sheet::boxName(n)));

    const auto expectAt = [&](int box, double left, double top) {
        const QPointF at = words.value(textOf(Sheet::labelOfBox(box), Sheet::lineOfBox(box)));
        // 20 twips make a point. Box 53 is expected at (905 + 3007) / 20 = 195.6 points from the
        // left; the tolerance of 0.5 points is 10 twips.
        const QPointF expected((905 + left) / 20, (1210 + Sheet::PageHeaderHeight + top) / 20);
        QVERIFY2(qAbs(at.x() - expected.x()) < 0.5 && qAbs(at.y() - expected.y()) < 0.5,
                 qPrintable(QStringLiteral("%1 at %2, %3 pt, not %4, %5")
                                .arg(Sheet::boxName(box))
                                .arg(at.x())
                                .arg(at.y())
                                .arg(expected.x())
                                .arg(expected.y())));
    };
    expectAt(1, 567, 142);
    expectAt(53, 3007, 7011);
    expectAt(112, 7795, 13039);
}

void TestSheet::pdfToolRefusesABadDatabase_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a database") << QByteArray("合格证 not a database file, just text\n").repeated(50);
}

void TestSheet::pdfToolRefusesABadDatabase()
{
    QFETCH(QByteArray, content);
    const QString database = m_db->folder() + QStringLiteral("/other.mdb");
    const QString pdf = m_db->folder() + QStringLiteral("/sheet.pdf");
    if (!content.isEmpty()) {
        QFile f(database);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QProcess tool;
    tool.start(QStringLiteral(TAGMILL_SHEET_PDF), {database, pdf});
    QVERIFY(tool.waitForFinished());
    // exitCode() means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("tagmill-sheet-pdf: ")));
    QVERIFY(!QFile::exists(pdf));
    // A missing database must still be missing afterwards: failing to open it may not leave an
    // empty file behind.
    QCOMPARE(QFile::exists(database), !content.isEmpty());
}

// A PDF that cannot be written whole (here the file size limit stops it, as
// a full disk would) leaves the older file of that name as it was, and no
// half-written file beside it; a whole one takes its place, with the older
// one's permissions.
void TestSheet::pdfToolKeepsTheOlderFileWhenWritingFails()
{
    insertQueue(*m_db, 16);
    const QString pdf = m_db->folder() + QStringLiteral("/sheet.pdf");
    const QByteArray older = QByteArray("%PDF-1.4 an older sheet\n");
    {
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(older);
    }
    // This is mode 0640. The User flags repeat the owner's rights, since QFile::permissions() also
    // reports those of the current user and the last comparison is for equality.
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadUser |
                                          QFileDevice::WriteUser;
    QVERIFY(QFile::setPermissions(pdf, mode));
    const QStringList before = QDir(m_db->folder()).entryList(QDir::Files);

    // Writes past 1 KiB fail with "file too large" instead of ending the tool.
    QProcess limited;
    // An ignored signal stays ignored across exec, so a write past the limit returns an error to
    // the tool instead of killing it. exec puts the tool in the shell's place, which makes the
    // exit code its own; $0 is the tool and $@ its two arguments.
    limited.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\""),
                   QStringLiteral(TAGMILL_SHEET_PDF), m_db->path(), pdf});
    QVERIFY(limited.waitForFinished());
    QCOMPARE(limited.exitCode(), 1);
    QVERIFY2(QString::fromUtf8(limited.readAllStandardError()).contains(QStringLiteral("无法写入")),
             "the tool says it could not write");
    QFile kept(pdf);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), older);
    kept.close();
    // The same list of names means that no temporary file stayed behind after the failed write.
    QCOMPARE(QDir(m_db->folder()).entryList(QDir::Files), before);

    QProcess tool;
    tool.start(QStringLiteral(TAGMILL_SHEET_PDF), {m_db->path(), pdf});
    QVERIFY(tool.waitForFinished());
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    QVERIFY(pdfWords(pdf).contains(textOf(1, 1)));
    QCOMPARE(QDir(m_db->folder()).entryList(QDir::Files), before);
    QCOMPARE(QFile::permissions(pdf), mode);
}

void TestSheet::previewFromTheMainWindow()
{
    insertQueue(*m_db, 4);
    QWidget* main = m_program->windows().show(WindowId::Main);
    auto* print = main->findChild<QPushButton*>(QStringLiteral("Command1"));
    print->click();

    QPointer<SheetReport> report = qobject_cast<SheetReport*>(m_program->find(WindowId::Report));
    QVERIFY(report);
    QVERIFY(report->isVisible());
    QCOMPARE(report->findChild<QToolBar*>()->actions().constLast()->text(), QStringLiteral("打印"));
    QCOMPARE(report->sheetLayout().box(22).text, textOf(4, 1));
    QCOMPARE(report->sheetLayout().box(29).text, QString());
    auto* warning = report->findChild<QLabel*>(QStringLiteral("fitWarning"));
    QVERIFY(warning->isHidden());

    // The next print reads the settings anew, in the same report.
    report->reject();
    m_db->exec(QStringLiteral("update bbsz set 左边距 = 3500"));
    m_db->exec(QStringLiteral("update bqsz set 上端 = 600 where 字段 = 'Label1'"));
    print->click();
    QCOMPARE(m_program->find(WindowId::Report), report.data());
    QVERIFY(report->isVisible());
    QCOMPARE(report->sheetLayout().leftMargin, 3500.0);
    QCOMPARE(report->sheetLayout().box(1).rect.top, 600.0);
    // What runs off is known from painting, which may come only after the window is shown, so this
    // waits. With the left margin at 3500, label 4, which is D1, runs off.
    QTRY_VERIFY(warning->isVisible());
    QVERIFY2(warning->text().contains(QStringLiteral("标签D1")), qPrintable(warning->text()));
    QVERIFY(m_messages->texts().isEmpty());
}

// The preview opens nearly as large as the screen, centred on it, with the
// page as wide as the window, so that the labels' text can be read; its
// toolbar offers no page setup, whose margins the sheet would ignore.
void TestSheet::previewOpensReadable()
{
    insertQueue(*m_db, 4);
    QWidget* main = m_program->windows().show(WindowId::Main);
    main->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    auto* report = qobject_cast<SheetReport*>(m_program->find(WindowId::Report));
    QVERIFY(report && report->isVisible());

    const QRect screen = report->screen()->availableGeometry();
    QVERIFY(report->width() >= screen.width() * 0.8);
    QVERIFY(report->height() >= screen.height() * 0.8);
    QVERIFY(qAbs(report->geometry().center().x() - screen.center().x()) <= 2);

    auto* preview = report->findChild<QPrintPreviewWidget*>();
    QVERIFY(preview);
    QTRY_COMPARE(preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    // A 10.5-point line is at least 9 pixels high on the screen.
    const double pixelsPerPoint = preview->zoomFactor() * preview->logicalDpiY() / 72.0;
    // The limit means at least 9 / 10.5 = 0.857 pixels a point; on a screen of 96 dpi that is a
    // zoom factor of about 0.64.
    QVERIFY2(10.5 * pixelsPerPoint >= 9, qPrintable(QString::number(preview->zoomFactor())));

    // Asks for the text in the dialog's own translation context, so the action is recognised under
    // a translated interface too. It may be absent or hidden; both pass.
    const QString pageSetup = QCoreApplication::translate("QPrintPreviewDialog", "Page setup");
    const auto actions = report->findChild<QToolBar*>()->actions();
    for (QAction* action : actions)
        QVERIFY(action->text() != pageSetup || !action->isVisible());
}

// Another copy queued a label after this main window read the queue: the
// sheet holds it, and the main window counts it.
void TestSheet::printUsesTheStoredQueue()
{
    insertQueue(*m_db, 2);
    QWidget* main = m_program->windows().show(WindowId::Main);
    m_db->exec(QStringLiteral("insert into back (第1项, 记录个数) values ('别的', 3)"));
    main->findChild<QPushButton*>(QStringLiteral("Command1"))->click();

    auto* report = qobject_cast<SheetReport*>(m_program->find(WindowId::Report));
    QVERIFY(report);
    QCOMPARE(report->sheetLayout().box(Sheet::boxOf(3, 1)).text, QStringLiteral("别的"));
    QCOMPARE(main->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("3"));
    QVERIFY(report->findChild<QLabel*>(QStringLiteral("readWarning"))->isHidden());
}

// The database file went away while the program ran: the preview says that
// neither the queue nor the settings could be read, instead of showing a
// sheet at the design margins as if all were well.
void TestSheet::previewSaysWhatCannotBeRead()
{
    insertQueue(*m_db, 2);
    // A stored margin other than the design's, so the later checks can tell a value that was read
    // from the fallback.
    m_db->exec(QStringLiteral("update bbsz set 左边距 = 900"));
    QWidget* main = m_program->windows().show(WindowId::Main);
    QVERIFY(QFile::rename(m_db->path(), m_db->path() + QStringLiteral(".moved")));
    // Has to be announced before the click that causes the warning; the test also fails if the
    // message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("skipped after database error")));
    main->findChild<QPushButton*>(QStringLiteral("Command1"))->click();

    auto* report = qobject_cast<SheetReport*>(m_program->find(WindowId::Report));
    QVERIFY(report && report->isVisible());
    auto* warning = report->findChild<QLabel*>(QStringLiteral("readWarning"));
    QVERIFY(warning->isVisible());
    for (const QString& words :
         {QStringLiteral("打印队列无法从数据库读取"), QStringLiteral("打印设置无法从数据库读取"),
          QStringLiteral("设计时的边距"), QStringLiteral("已不在原处"), m_db->path()})
        QVERIFY2(warning->text().contains(words), qPrintable(warning->text()));
    QCOMPARE(report->sheetLayout().leftMargin, double(Sheet::DesignMargin));
    QCOMPARE(report->sheetLayout().box(1).text, QString());
    QCOMPARE(m_messages->endedWith(), -1);

    // Back in place, the next print reads it and says nothing more.
    QVERIFY(QFile::rename(m_db->path() + QStringLiteral(".moved"), m_db->path()));
    report->reject();
    main->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QVERIFY(warning->isHidden());
    QCOMPARE(report->sheetLayout().leftMargin, 900.0);
    QCOMPARE(report->sheetLayout().box(1).text, textOf(1, 1));
}

void TestSheet::printToFileNeverWritesOverTheDatabase_data()
{
    QTest::addColumn<QString>("output"); // how the chosen file names the database, or "other"
    QTest::addColumn<bool>("refused");
    QTest::newRow("the database's own path") << "path" << true;
    QTest::newRow("the path spelt another way") << "dotted" << true;
    QTest::newRow("a link to the database") << "link" << true;
    QTest::newRow("a hard link to the database") << "hardlink" << true;
    QTest::newRow("another file") << "other" << false;
}

// The print dialog's "print to file" names the file before the sheet is
// painted: a file that is the program's database is refused, whatever
// name or link it goes by, and the database stays as it was.
void TestSheet::printToFileNeverWritesOverTheDatabase()
{
    QFETCH(QString, output);
    QFETCH(bool, refused);
    insertQueue(*m_db, 2);
    const QDir folder(m_db->folder());
    QString name;
    if (output == "path") {
        name = m_db->path();
    } else if (output == "dotted") {
        // The system resolves every part of a path, so sub has to exist for sub/.. to lead back to
        // the folder.
        name = m_db->folder() + QStringLiteral("/./sub/../qtv.mdb");
        QVERIFY(folder.mkdir(QStringLiteral("sub")));
    } else if (output == "link") {
        // QFile::link() makes a symbolic link here. Its .pdf name gives no hint, so only following
        // the link shows the database behind it.
        name = folder.filePath(QStringLiteral("合格证.pdf"));
        QVERIFY(QFile::link(m_db->path(), name));
    } else if (output == "hardlink") {
        name = folder.filePath(QStringLiteral("hard.pdf"));
        // A hard link is a second name for the same file and has no target to follow; it is
        // recognised by the file's identity, not by comparing paths.
        QCOMPARE(::link(QFile::encodeName(m_db->path()).constData(), QFile::encodeName(name).constData()), 0);
    } else {
        name = folder.filePath(QStringLiteral("sheet.pdf"));
    }
    QWidget* main = m_program->windows().show(WindowId::Main);
    main->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    auto* report = qobject_cast<SheetReport*>(m_program->find(WindowId::Report));
    QVERIFY(report);
    const QByteArray before = fileBytes(m_db->path());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(name);
    // Emitted by the test in place of a print dialog. The checks below follow without waiting, so
    // the handler has to be done when this returns.
    emit report->paintRequested(&printer);

    QCOMPARE(fileBytes(m_db->path()), before);
    QCOMPARE(m_messages->texts().size(), refused ? 1 : 0);
    if (refused) {
        QVERIFY2(m_messages->lastText().contains(QStringLiteral("数据库文件")),
                 qPrintable(m_messages->lastText()));
        QVERIFY(m_messages->lastText().contains(QStringLiteral("什么也没有写入")));
        QVERIFY(printer.outputFileName().isEmpty());
    } else {
        QVERIFY(fileBytes(name).startsWith("%PDF"));
    }
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back")).toInt(), 2);
}

void TestSheet::pdfToolNeverWritesOverTheDatabase_data()
{
    QTest::addColumn<QString>("database"); // as given to the tool: "path", "linked folder", or "" (empty)
    QTest::addColumn<QString>("output");   // how the output names a file (see below)
    QTest::addColumn<QString>("wording");  // said on standard error; empty: the sheet is written
    const QString same = QStringLiteral("就是数据库文件");
    QTest::newRow("output is the database") << "path"
                                            << "path" << same;
    QTest::newRow("output spelt another way") << "path"
                                              << "dotted" << same;
    QTest::newRow("output through a link") << "path"
                                           << "link" << same;
    QTest::newRow("output is a hard link") << "path"
                                           << "hardlink" << same;
    QTest::newRow("database through a linked folder") << "linked folder"
                                                      << "path" << same;
    QTest::newRow("standard output") << "path"
                                     << "-"
                                     << "标准输出";
    QTest::newRow("empty database name") << ""
                                         << "sheet"
                                         << "数据库文件名为空";
    // "deep/../qtv.mdb" reads like the database but leaves through where the
    // link deep points: another file, which is written.
    QTest::newRow("output only looks like the database") << "path"
                                                         << "looks like" << QString();
}

// tagmill-sheet-pdf refuses any output that is its database, by whatever
// path or link, with a message and status 1; the database stays byte for
// byte and no file is made.
void TestSheet::pdfToolNeverWritesOverTheDatabase()
{
    QFETCH(QString, database);
    QFETCH(QString, output);
    QFETCH(QString, wording);
    insertQueue(*m_db, 2);
    QDir folder(m_db->folder());
    // x/y is a real folder, deep a link to it and via a link back to the test folder. deep/.. is
    // therefore x, not the test folder, while via/qtv.mdb is the database.
    QVERIFY(folder.mkpath(QStringLiteral("x/y")));
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("x/y")), folder.filePath(QStringLiteral("deep"))));
    QVERIFY(QFile::link(m_db->folder(), folder.filePath(QStringLiteral("via"))));
    QString out;
    if (output == "path")
        out = m_db->path();
    else if (output == "dotted")
        out = m_db->folder() + QStringLiteral("/x/y/../.././qtv.mdb");
    else if (output == "link")
        QVERIFY(QFile::link(m_db->path(), out = folder.filePath(QStringLiteral("sheet.pdf"))));
    else if (output == "hardlink")
        QCOMPARE(::link(QFile::encodeName(m_db->path()).constData(),
                        QFile::encodeName(out = folder.filePath(QStringLiteral("sheet.pdf"))).constData()),
                 0);
    else if (output == "-")
        out = QStringLiteral("-");
    else if (output == "looks like")
        out = folder.filePath(QStringLiteral("deep/../qtv.mdb"));
    else
        out = folder.filePath(QStringLiteral("sheet.pdf"));
    const QString given = database == "path"   ? m_db->path()
                          : database.isEmpty() ? QString()
                                               : folder.filePath(QStringLiteral("via/qtv.mdb"));
    // Lists links and special files too, and the files in x, where the "looks like" case writes.
    // The same list before and after means that a refusal made nothing.
    const auto entries = [&folder] {
        return folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System) +
               QDir(folder.filePath(QStringLiteral("x"))).entryList(QDir::Files);
    };
    const QStringList before = entries();
    const QByteArray bytes = fileBytes(m_db->path());

    QProcess tool;
    // A relative name such as - would be created in this folder, where entries() sees it.
    tool.setWorkingDirectory(m_db->folder());
    tool.start(QStringLiteral(TAGMILL_SHEET_PDF), {given, out});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    const QString said = QString::fromUtf8(tool.readAllStandardError());
    QCOMPARE(fileBytes(m_db->path()), bytes);
    QVERIFY(tool.readAllStandardOutput().isEmpty());
    if (wording.isEmpty()) {
        QVERIFY2(tool.exitCode() == 0, qPrintable(said));
        // The path resolves to x/qtv.mdb; shortening deep/.. as text would have given the database
        // itself and a false refusal. The test returns before the lists are compared because a new
        // file is expected here.
        QVERIFY(fileBytes(folder.filePath(QStringLiteral("x/qtv.mdb"))).startsWith("%PDF"));
        return;
    }
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(said.contains(wording), qPrintable(said));
    QCOMPARE(entries(), before);
}

void TestSheet::pdfToolHelp()
{
    QProcess tool;
    tool.setWorkingDirectory(m_db->folder());
    tool.start(QStringLiteral(TAGMILL_SHEET_PDF), {QStringLiteral("--help")});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(QString::fromUtf8(tool.readAllStandardOutput())
                .startsWith(QStringLiteral("usage: tagmill-sheet-pdf")));
    // Only the database is in the folder, so --help made no file, not even one of that name.
    QCOMPARE(QDir(m_db->folder()).entryList(QDir::Files), QStringList{QStringLiteral("qtv.mdb")});
}

QTEST_MAIN(TestSheet)
#include "tst_sheet.moc"
