/*
 * Checks label stocks, the placing of the sheet's boxes on them, the correction for a printer that
 * prints off place, and the store that keeps both settings. Data tables feed most of the tests,
 * and the expected figures are in millimetres while layouts work in twips and PDFs in points. The
 * layout and alignment tests write a real PDF into a shared temporary directory, then read it back
 * through pdftotext for word positions or pdftoppm for ink. The correction is judged against a
 * separate model of the printer, worked out here from the same four measurements. The store tests
 * use two stores on one database file, so that what one saves the other must read.
 */
#include "data/databasecheck.h"
#include "data/dberror.h"
#include "data/fonts.h"
#include "data/stocksettingsstore.h"
#include "printing/alignmentpage.h"
#include "printing/labelstock.h"
#include "printing/printercorrection.h"
#include "printing/sheetlayout.h"
#include "printing/sheetpainter.h"
#include "printing/sheetpdf.h"
#include "printing/stockarrangement.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QImage>
#include <QMultiHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

// Qt Test keeps table values as variants, so addColumn and QFETCH with a LabelStock need the type
// declared as a metatype first.
Q_DECLARE_METATYPE(LabelStock)

namespace
{
// A point is 1/72 inch and an inch is 25.4 mm, so the 0.1 mm tolerance comes to about 0.28 points.
constexpr double PointsPerMm = 72 / 25.4;
constexpr double TwipsPerMm = 1440 / 25.4;
// The rule is kept on paper to a tenth of a millimetre.
constexpr double PdfToleranceMm = 0.1;
// The gap from a label's left and top edges to its first box, and from its last line to the bottom
// edge. The arrange test works out its expected places from this value.
constexpr double InnerMm = 2;
// The tallest box of the sheet's design, in twips.
constexpr double TallestBox = 284;

// Hands out a reference into the list, so presets() has to return a list that outlives this call.
// The tests also rely on the order of that list: the first entry must be the stock of 52.5 by
// 74.25 mm labels without gaps.
const LabelStock& edgeToEdge()
{
    return LabelStock::presets().at(0);
}

QString textOf(int label, int line)
{
    return QStringLiteral("标签%1第%2行").arg(label).arg(line);
}

// Every word pdftotext finds, with its box in points.
QMultiHash<QString, QRectF> pdfWords(const QString& pdf)
{
    // The dash sends the result to standard output. If the tool does not start, does not finish in
    // time or reports an error, the hash is empty, and the callers' checks that a word occurs once
    // then fail.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    // The raw string needs its own delimiter because the pattern holds a bracket followed by a
    // quote, which would end a plain raw string. Being static, the expression is built once for
    // all calls.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // A multi-hash, since one text may stand on the page more than once, as a ruler's numbers do;
    // callers can then count the hits.
    QMultiHash<QString, QRectF> words;
    auto it = word.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        // The four numbers are two opposite corners, not a corner and a size, so the box is built
        // from two points. They are measured from the top left of the page, as the layout is.
        words.insert(m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    }
    return words;
}

// A PDF page as pdftoppm renders it, in grey, looked at in millimetres.
class Rendered
{
public:
    // With singlefile, pdftoppm writes one page to the prefix plus .pgm, without a page number in
    // the name, so the path to load is known beforehand. If the tool fails the image stays null;
    // callers check isNull before they look at pixels.
    Rendered(const QString& pdf, int dpi) : m_dpi(dpi)
    {
        const QString prefix = pdf + QStringLiteral("-page");
        QProcess pdftoppm;
        pdftoppm.start(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                        QStringLiteral("-singlefile"), pdf, prefix});
        if (pdftoppm.waitForFinished() && pdftoppm.exitCode() == 0)
            m_image = QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
    }
    bool isNull() const { return m_image.isNull(); }
    // The PDF's page is whole points: A4 ends a little short of 210 mm.
    bool onPage(const QPointF& mm) const
    {
        // Dots are millimetres times dpi over 25.4: at 200 dpi, 30 mm is about 236.2 dots. The
        // right and bottom bounds are exclusive, because the last pixel index is the width or
        // height less one.
        const QPointF px = mm * m_dpi / 25.4;
        return px.x() >= 0 && px.y() >= 0 && px.x() < m_image.width() && px.y() < m_image.height();
    }

    // The darkest grey (0 black … 255 white) within `radius` of a point.
    int darkest(const QPointF& mm, double radiusMm) const
    {
        // Starting from white means that an area wholly off the page reads as 255, as if it were
        // blank paper. Ask onPage first where that would mislead.
        int least = 255;
        forPixels(mm, radiusMm, [&](int, int, int grey) { least = std::min(least, grey); });
        return least;
    }
    // The centre of the ink within `radius` of a point, in millimetres.
    QPointF inkCentre(const QPointF& mm, double radiusMm) const
    {
        // The mean of the pixel places weighted by their ink, so the soft grey edges of a line
        // count in part and the centre can be found more finely than one pixel.
        double weight = 0, x = 0, y = 0;
        forPixels(mm, radiusMm, [&](int px, int py, int grey) {
            const double ink = 255 - grey;
            weight += ink;
            // The half moves from a pixel's corner to its centre: at 300 dpi pixel 354 covers 354
            // to 355, and its centre at 354.5 is about 30.01 mm.
            x += ink * (px + 0.5);
            y += ink * (py + 0.5);
        });
        // Without ink there is no mean and the division would be by zero. The point returned lies
        // off the paper, so a check of its distance from a mark fails.
        if (weight == 0)
            return {-1, -1};
        return QPointF(x / weight, y / weight) * 25.4 / m_dpi;
    }

private:
    // Calls f with column, row and grey for the pixels of a square, not a circle, that reaches
    // radiusMm to each side of the point.
    template <typename F> void forPixels(const QPointF& mm, double radiusMm, F f) const
    {
        // Both ends are floored to the pixel that holds them, then clamped to the image. At 200
        // dpi, 0.15 mm around 52.5 mm runs from 412.2 to 414.6, which takes in columns 412 to 414.
        const double scale = m_dpi / 25.4;
        const int x0 = std::max(0, int(std::floor((mm.x() - radiusMm) * scale)));
        const int x1 = std::min(m_image.width() - 1, int(std::floor((mm.x() + radiusMm) * scale)));
        const int y0 = std::max(0, int(std::floor((mm.y() - radiusMm) * scale)));
        const int y1 = std::min(m_image.height() - 1, int(std::floor((mm.y() + radiusMm) * scale)));
        // When the square lies off the image, or the image is null, a clamped start is greater
        // than its end and f is not called.
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px)
                f(px, py, qGray(m_image.pixel(px, py)));
    }

    int m_dpi;
    // Null until pdftoppm has succeeded and its output has been loaded.
    QImage m_image;
};

// The sheet with the delivered margins and every box filled.
SheetLayout filledLayout(double leftMargin, double topMargin, double fontSize)
{
    // Margins are in twips and the font size in points. The boxes still stand where the design
    // puts them; the tests move them afterwards.
    SheetLayout layout = SheetLayout::design();
    layout.leftMargin = leftMargin;
    layout.topMargin = topMargin;
    // Boxes are numbered from 1, as on the sheet, but stored from index 0.
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        layout.boxes[n - 1].fontSize = fontSize;
        layout.boxes[n - 1].text = textOf(Sheet::labelOfBox(n), Sheet::lineOfBox(n));
    }
    return layout;
}

// Turns a rectangle in twips into millimetres by dividing corner and size alike; 1440 twips become
// 25.4 mm.
QRectF mmRect(const QRectF& twips)
{
    return {twips.topLeft() / TwipsPerMm, twips.size() / TwipsPerMm};
}

// The printer the measurements describe: p ↦ offset + scale · p, found
// from the first mark and the two distances; and its inverse, which the
// correction must be.
struct PrinterModel {
    // Each axis has its own scale and offset, so the model covers a printer that shifts and
    // stretches but not one that turns the page.
    double scaleX, scaleY, offsetX, offsetY; // offsets in mm

    // The marks are meant to be at 30 mm from both edges, 150 mm apart across and 250 mm down.
    // Measured as 32, 27, 148.5 and 252.5, the scales are 0.99 and 1.01, and the offsets 32 − 29.7
    // = 2.3 mm and 27 − 30.3 = −3.3 mm.
    static PrinterModel of(double firstLeft, double firstTop, double across, double down)
    {
        const double sx = across / 150, sy = down / 250;
        return {sx, sy, firstLeft - 30 * sx, firstTop - 30 * sy};
    }
    QPointF print(const QPointF& mm) const { return {offsetX + scaleX * mm.x(), offsetY + scaleY * mm.y()}; }
    // Says where to draw so that the printer's ink lands on the given point. The offset comes off
    // before the division, the reverse of print: with the figures above, 32 mm across gives 29.7 /
    // 0.99 = 30. Neither scale may be zero.
    QPointF undo(const QPointF& mm) const
    {
        return {(mm.x() - offsetX) / scaleX, (mm.y() - offsetY) / scaleY};
    }
};

// The way back from millimetres to the layout's unit, for points.
QPointF twipsOf(const QPointF& mm)
{
    return mm * TwipsPerMm;
}
} // namespace

// Qt Test runs the private slots in the order declared, and calls a slot ending in _data first to
// fill the table for the test of the same name. A new test has to be declared among these slots to
// be run.
class TestStock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void cells_data();
    void cells();
    void stockFaults_data();
    void stockFaults();

    void arrange_data();
    void arrange();
    void arrangeRefuses_data();
    void arrangeRefuses();

    void correction_data();
    void correction();
    void correctionRefuses_data();
    void correctionRefuses();
    void correctionOnADevice_data();
    void correctionOnADevice();

    void alignmentPage_data();
    void alignmentPage();
    void alignmentMarks_data();
    void alignmentMarks();

    void storeOnAFileWithoutIt();
    void storeReadsNoneForABadValue();

private:
    // One directory for the whole run, deleted with this object. Each test that writes a PDF has
    // its own file name prefix and adds the row's tag, so rows do not overwrite one another's
    // files as long as their tags differ.
    QTemporaryDir m_dir;
};

// Runs once before the tests, and a failure here stops them. The font substitutions go in before
// text is measured or drawn. The two tools are looked for by name, so that a missing one is
// reported as such and not as words or ink that cannot be found.
void TestStock::initTestCase()
{
    Fonts::installSubstitutions();
    QVERIFY(m_dir.isValid());
    for (const char* tool : {"pdftotext", "pdftoppm"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
}

// Labels are numbered row by row, four to a row, letters across and digits down: 7 is the third in
// the second row, C2. Its corner in the first stock is therefore 2 · 52.5 = 105 mm across and
// 74.25 mm down.
void TestStock::cells_data()
{
    QTest::addColumn<LabelStock>("stock");
    QTest::addColumn<int>("label");
    QTest::addColumn<QRectF>("cellMm");

    QTest::newRow("edge to edge A1") << edgeToEdge() << 1 << QRectF(0, 0, 52.5, 74.25);
    QTest::newRow("edge to edge C2") << edgeToEdge() << 7 << QRectF(105, 74.25, 52.5, 74.25);
    QTest::newRow("edge to edge D4") << edgeToEdge() << 16 << QRectF(157.5, 222.75, 52.5, 74.25);
    // This stock starts at 4.5 and 4 mm and steps by 51 and 73 mm. Label 16 thus starts at 157.5
    // and 223 mm and ends at 205.5 and 293 mm on a page of 210 by 297.
    const LabelStock gaps = LabelStock::presets().at(1);
    QTest::newRow("gaps B1") << gaps << 2 << QRectF(55.5, 4, 48, 70);
    QTest::newRow("gaps A4") << gaps << 13 << QRectF(4.5, 223, 48, 70);
    QTest::newRow("gaps D4 ends 4.5 and 4 mm from the edges") << gaps << 16 << QRectF(157.5, 223, 48, 70);
    QTest::newRow("wide border D3") << LabelStock::presets().at(2) << 12 << QRectF(154, 149.5, 46, 66);
    // inMm takes label width, height, pitch across, pitch down, then the first label's left and
    // top. B2 is one pitch along each way: 7 + 50 = 57 and 9.5 + 70 = 79.5 mm.
    QTest::newRow("custom B2") << LabelStock::inMm(LabelStock::CustomName, 45, 60, 50, 70, 7, 9.5) << 6
                               << QRectF(57, 79.5, 45, 60);
}

void TestStock::cells()
{
    QFETCH(LabelStock, stock);
    QFETCH(int, label);
    QFETCH(QRectF, cellMm);
    // cellRect answers in twips. The comparison is in millimetres and allows for no more than
    // floating-point noise, so a cell rounded to whole twips would show.
    const QRectF cell = mmRect(stock.cellRect(label));
    QVERIFY2(std::abs(cell.left() - cellMm.left()) < 1e-9 && std::abs(cell.top() - cellMm.top()) < 1e-9 &&
                 std::abs(cell.width() - cellMm.width()) < 1e-9 &&
                 std::abs(cell.height() - cellMm.height()) < 1e-9,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(cell.left())
                            .arg(cell.top())
                            .arg(cell.width())
                            .arg(cell.height())));
}

void TestStock::stockFaults_data()
{
    QTest::addColumn<LabelStock>("stock");
    QTest::addColumn<QString>("fault"); // a part of the message; empty: none

    // The presets go through the same check as a custom stock and must come out without a fault.
    for (const LabelStock& stock : LabelStock::presets())
        QTest::newRow(qPrintable(stock.name)) << stock << QString();
    const QString custom = LabelStock::CustomName;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Four labels fill the paper exactly, 4 · 52.5 = 210 and 4 · 74.25 = 297 mm. Rounding on the
    // way through twips must not make the last ones seem to stick out.
    QTest::newRow("labels side by side, typed in millimetres")
        << LabelStock::inMm(custom, 52.5, 74.25, 52.5, 74.25, 0, 0) << QString();
    // The last column ends at 1 + 3 · 52.5 + 52.5 = 211 mm, one more than the paper has.
    QTest::newRow("the fourth column off the paper")
        << LabelStock::inMm(custom, 52.5, 74.25, 52.5, 74.25, 1, 0) << QStringLiteral("伸出");
    // The last row ends at 0.5 + 3 · 74.25 + 74.25 = 297.5 mm.
    QTest::newRow("the fourth row off the paper")
        << LabelStock::inMm(custom, 52.5, 74.25, 52.5, 74.25, 0, 0.5) << QStringLiteral("伸出");
    // Labels 55 mm wide at a pitch of 52.5 overlap by 2.5 mm. The last column would also end at
    // 212.5 mm, off the paper, yet the message has to name the overlap.
    QTest::newRow("labels overlap across")
        << LabelStock::inMm(custom, 55, 70, 52.5, 74.25, 0, 0) << QStringLiteral("叠在一起");
    QTest::newRow("labels overlap down")
        << LabelStock::inMm(custom, 50, 80, 52.5, 74.25, 0, 0) << QStringLiteral("叠在一起");
    QTest::newRow("no width") << LabelStock::inMm(custom, 0, 70, 52.5, 74.25, 0, 0)
                              << QStringLiteral("大于 0");
    QTest::newRow("a negative height")
        << LabelStock::inMm(custom, 50, -70, 52.5, 74.25, 0, 0) << QStringLiteral("大于 0");
    QTest::newRow("the first label left of the paper")
        << LabelStock::inMm(custom, 50, 70, 52.5, 74.25, -1, 0) << QStringLiteral("须在纸上");
    // A comparison with NaN is false whichever way it is put, so range checks alone can let it
    // through. The message must speak of a number, not of a size.
    QTest::newRow("a width that is no number")
        << LabelStock::inMm(custom, nan, 70, 52.5, 74.25, 0, 0) << QStringLiteral("数字");
    QTest::newRow("an endless pitch")
        << LabelStock::inMm(custom, 50, 70, 52.5, inf, 0, 0) << QStringLiteral("数字");
}

void TestStock::stockFaults()
{
    QFETCH(LabelStock, stock);
    QFETCH(QString, fault);
    const QString found = stock.fault();
    // The two cases need separate branches: every string contains the empty one, so contains alone
    // would accept a fault where none is expected.
    if (fault.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(fault), qPrintable(found));
}

void TestStock::arrange_data()
{
    QTest::addColumn<LabelStock>("stock");
    QTest::addColumn<double>("leftMargin"); // twips
    QTest::addColumn<double>("topMargin");
    QTest::addColumn<double>("fontSize");

    // Margins of 680 and 1000 twips are about 12 and 17.6 mm. The font size is in points.
    for (const LabelStock& stock : LabelStock::presets())
        QTest::newRow(qPrintable(stock.name + QStringLiteral(", delivered margins")))
            << stock << 680.0 << 1000.0 << 10.5;
    QTest::newRow("edge to edge, design margins, 9 points") << edgeToEdge() << 1440.0 << 1440.0 << 9.0;
    // With margins that are not whole twips, the positions must still come out whole, while the
    // places on the page stay within half a twip of the rule.
    QTest::newRow("gaps, margins between twips, text taller than a box")
        << LabelStock::presets().at(1) << 905.5 << 1210.25 << 14.0;
    // The first label starts 3 and 25.5 mm in, and the last row ends at 25.5 + 3 · 65 + 60 = 280.5
    // mm. Zero margins put the whole distance into the positions.
    QTest::newRow("custom, first label off the corner, no margins")
        << LabelStock::inMm(LabelStock::CustomName, 47, 60, 50, 65, 3, 25.5) << 0.0 << 0.0 << 12.0;
    // The widest box is 42.49 mm. With the 2 mm before it that makes 44.49, just inside 44.6: the
    // inner margin is not asked for again on the right.
    QTest::newRow("custom, labels just wide enough for the widest box")
        << LabelStock::inMm(LabelStock::CustomName, 44.6, 70, 50, 72, 10, 10) << 680.0 << 1000.0 << 10.5;
}

void TestStock::arrange()
{
    QFETCH(LabelStock, stock);
    QFETCH(double, leftMargin);
    QFETCH(double, topMargin);
    QFETCH(double, fontSize);

    const StockArrangement arrangement =
        arrangeOnStock(stock, Length::fromTwips(leftMargin), Length::fromTwips(topMargin), fontSize);
    // Checked before the positions are used, so that a refusal shows its reason instead of a row
    // of misplaced boxes.
    QVERIFY2(arrangement.fits(), qPrintable(arrangement.fault));
    SheetLayout layout = filledLayout(leftMargin, topMargin, fontSize);
    arrangement.applyTo(layout);
    // A line has to take the tallest box of the design even when its text is smaller.
    QVERIFY(arrangement.lineHeight.twips() >= TallestBox);

    // On the sheet: whole twips, each box within half a twip of the rule and
    // inside its label with the room its line takes.
    const double inner = InnerMm * TwipsPerMm;
    // The step may be a fraction of a twip; it is the positions that are rounded.
    const double step = arrangement.step.twips();
    for (int label = 1; label <= Sheet::LabelCount; ++label) {
        const QRectF cell = stock.cellRect(label);
        for (int line = 1; line <= Sheet::LinesPerLabel; ++line) {
            const int n = Sheet::boxOf(label, line);
            const BoxPosition at = arrangement.positions[n - 1];
            // A value equal to its own rounding is a whole twip. The two comparisons after these
            // make sure applyTo handed on the same numbers.
            QCOMPARE(at.top, std::round(at.top));
            QCOMPARE(at.left, std::round(at.left));
            QCOMPARE(layout.box(n).rect.top, at.top);
            QCOMPARE(layout.box(n).rect.left, at.left);
            // The box's place on the page, in twips, is what can be held against the label's cell.
            const QRectF box = layout.pageRect(n);
            const QString where =
                QStringLiteral("%1 at %2, %3 twips").arg(Sheet::boxName(n)).arg(box.left()).arg(box.top());
            // Rounding to a whole twip moves a box by half a twip at most; the 1e-9 takes up
            // floating-point noise.
            QVERIFY2(std::abs(box.left() - (cell.left() + inner)) <= 0.5 + 1e-9, qPrintable(where));
            // Measured from the unrounded rule, so rounding errors may not add up from line to
            // line: the last line has the same half twip as the first.
            QVERIFY2(std::abs(box.top() - (cell.top() + inner + (line - 1) * step)) <= 0.5 + 1e-9,
                     qPrintable(where));
            // Uses the line height instead of the box's own height, because text can be taller
            // than its box and has to stay inside the label too.
            QVERIFY2(
                cell.contains(QRectF(box.topLeft(), QSizeF(box.width(), arrangement.lineHeight.twips()))),
                qPrintable(where));
        }
        // The step spreads the lines over the label: the last ends at the
        // inner margin above its bottom edge.
        const double lastBottom =
            layout.pageRect(Sheet::boxOf(label, Sheet::LinesPerLabel)).top() + arrangement.lineHeight.twips();
        QVERIFY2(std::abs(lastBottom - (cell.bottom() - inner)) <= 0.5 + 1e-9,
                 qPrintable(QString::number(lastBottom - (cell.bottom() - inner))));
    }

    // On paper: the first line of each label at the inner margin from its
    // corner and the seven lines evenly spread, each line taking the taller
    // of its box and its text as the PDF has it.
    const QString pdf = m_dir.filePath(QStringLiteral("arranged-%1.pdf").arg(QTest::currentDataTag()));
    QFile out(pdf);
    QVERIFY(out.open(QIODevice::WriteOnly));
    const SheetPdfResult written = writeSheetPdf(layout, out);
    // Closed before the tools run, so that what is still buffered reaches the file they open.
    out.close();
    QVERIFY(written.written);
    // The sheet writer's own list of labels that fall outside must be empty for an arrangement
    // that fits.
    QCOMPARE(written.labelsOutside, QStringList());
    const QMultiHash<QString, QRectF> words = pdfWords(pdf);
    const double tolerance = PdfToleranceMm * PointsPerMm;
    for (int label = 1; label <= Sheet::LabelCount; ++label) {
        const QRectF cell = mmRect(stock.cellRect(label));
        const QRectF cellPoints(cell.topLeft() * PointsPerMm, cell.size() * PointsPerMm);
        // The height comes from the PDF itself. One line is enough, because every box has the same
        // font size.
        const double textHeight = words.value(textOf(label, 1)).height() / PointsPerMm;
        const double lineHeight = std::max(TallestBox / TwipsPerMm, textHeight);
        // Seven lines have six gaps between their tops. For a 74.25 mm label with lines of 284
        // twips, about 5.01 mm, the step is (74.25 − 4 − 5.01) / 6, about 10.87 mm.
        const double stepMm = (cell.height() - 2 * InnerMm - lineHeight) / (Sheet::LinesPerLabel - 1);
        for (int line = 1; line <= Sheet::LinesPerLabel; ++line) {
            const QString text = textOf(label, line);
            // Looked at before value, which gives an empty rectangle for a missing word and just
            // one of several for a repeated one.
            QCOMPARE(words.count(text), 1);
            const QRectF word = words.value(text);
            const QPointF expected =
                QPointF(cell.left() + InnerMm, cell.top() + InnerMm + (line - 1) * stepMm) * PointsPerMm;
            // A word may be 0.1 mm off in each direction, but must lie wholly inside its own label
            // whatever the tolerance.
            QVERIFY2(std::abs(word.left() - expected.x()) <= tolerance &&
                         std::abs(word.top() - expected.y()) <= tolerance && cellPoints.contains(word),
                     qPrintable(QStringLiteral("%1 at %2, %3 pt, not %4, %5; its label %6, %7 to %8, %9")
                                    .arg(text)
                                    .arg(word.left())
                                    .arg(word.top())
                                    .arg(expected.x())
                                    .arg(expected.y())
                                    .arg(cellPoints.left())
                                    .arg(cellPoints.top())
                                    .arg(cellPoints.right())
                                    .arg(cellPoints.bottom())));
        }
    }
}

void TestStock::arrangeRefuses_data()
{
    QTest::addColumn<LabelStock>("stock");
    QTest::addColumn<double>("leftMargin");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<QString>("fault");

    // Seven times 36 points is 252 points, or 88.9 mm, more than the label's height before any
    // margin is counted.
    QTest::newRow("seven lines of 36 points in a 74.25 mm label")
        << edgeToEdge() << 680.0 << 36.0 << QStringLiteral("排不进高 74.25 毫米");
    // The label is 42 mm wide and the box 42.49 mm, so it fails even without the inner margin.
    QTest::newRow("a label narrower than column B's box")
        << LabelStock::inMm(LabelStock::CustomName, 42, 70, 50, 72, 10, 10) << 680.0 << 10.5
        << QStringLiteral("容不下宽 42.49");
    // A fault of the stock itself has to come through as the arrangement's fault, with the same
    // words as in the stock's own check.
    QTest::newRow("labels that overlap")
        << LabelStock::inMm(LabelStock::CustomName, 55, 70, 52.5, 74.25, 0, 0) << 680.0 << 10.5
        << QStringLiteral("叠在一起");
    QTest::newRow("a font size of nothing") << edgeToEdge() << 680.0 << 0.0 << QStringLiteral("字号须在");
    QTest::newRow("a font size too large to print")
        << edgeToEdge() << 680.0 << 2000.0 << QStringLiteral("字号须在");
    // The table varies the left margin alone; the test keeps the top margin at 1000 twips.
    QTest::newRow("a margin that is no number")
        << edgeToEdge() << std::numeric_limits<double>::quiet_NaN() << 10.5 << QStringLiteral("页边距");
}

void TestStock::arrangeRefuses()
{
    QFETCH(LabelStock, stock);
    QFETCH(double, leftMargin);
    QFETCH(double, fontSize);
    QFETCH(QString, fault);
    const StockArrangement arrangement =
        arrangeOnStock(stock, Length::fromTwips(leftMargin), Length::fromTwips(1000), fontSize);
    QVERIFY(!arrangement.fits());
    // The reason matters as well as the refusal: a row turned down on other grounds than the
    // intended one fails here.
    QVERIFY2(arrangement.fault.contains(fault), qPrintable(arrangement.fault));
    // Whatever it refuses, it never hands out a place the sheet cannot hold.
    for (const BoxPosition& at : arrangement.positions)
        QVERIFY(Sheet::fitsSetting(at.top) && Sheet::fitsSetting(at.left) && std::isfinite(at.top) &&
                std::isfinite(at.left));
}

void TestStock::correction_data()
{
    // What was measured, in millimetres: the first mark from the paper's
    // left and top edges, and the distances across and down.
    QTest::addColumn<QVector<double>>("measured");
    // The correction: p' = p · scale + offset (offsets in millimetres).
    QTest::addColumn<double>("scaleAcross");
    QTest::addColumn<double>("scaleDown");
    QTest::addColumn<double>("offsetAcross");
    QTest::addColumn<double>("offsetDown");
    QTest::addColumn<bool>("identity");

    // These are the distances as designed, so nothing is to be corrected, and the result must also
    // say that it is the identity.
    QTest::newRow("measured as printed: no correction")
        << QVector<double>{30, 30, 150, 250} << 1.0 << 1.0 << 0.0 << 0.0 << true;
    // The first mark came out 1.5 mm too far right and 2 mm too high, so the page moves by −1.5
    // and +2 mm. The distances are right and the scales stay at 1.
    QTest::newRow("off centre only") << QVector<double>{31.5, 28, 150, 250} << 1.0 << 1.0 << -1.5 << 2.0
                                     << false;
    // The mark at 30 mm and the distance of 150 mm both grew by the same 1.01, to 30.3 and 151.5.
    // The stretch starts at the paper's corner, and no offset is left over.
    QTest::newRow("one percent too wide from the corner")
        << QVector<double>{30.3, 30, 151.5, 250} << 1 / 1.01 << 1.0 << 0.0 << 0.0 << false;
    QTest::newRow("two percent too tall from the corner")
        << QVector<double>{30, 30.6, 150, 255} << 1.0 << 1 / 1.02 << 0.0 << 0.0 << false;
    // The printer: across 0.99 · p + 2.3 mm, down 1.01 · p − 3.3 mm.
    QTest::newRow("off centre and off scale both ways") << QVector<double>{32, 27, 148.5, 252.5} << 1 / 0.99
                                                        << 1 / 1.01 << -2.3 / 0.99 << 3.3 / 1.01 << false;
}

void TestStock::correction()
{
    QFETCH(QVector<double>, measured);
    QFETCH(double, scaleAcross);
    QFETCH(double, scaleDown);
    QFETCH(double, offsetAcross);
    QFETCH(double, offsetDown);
    QFETCH(bool, identity);

    // The vector's order is first mark left, first mark top, distance across, distance down, and
    // it is the same wherever measured is unpacked.
    const AlignmentMeasurement measurement{Length::fromMm(measured[0]), Length::fromMm(measured[1]),
                                           Length::fromMm(measured[2]), Length::fromMm(measured[3])};
    QVERIFY2(measurement.fault().isEmpty(), qPrintable(measurement.fault()));
    const std::optional<PrinterCorrection> correction = PrinterCorrection::fromMeasurement(measurement);
    QVERIFY(correction);
    QCOMPARE(correction->isIdentity(), identity);
    QVERIFY(std::abs(correction->scaleAcross() - scaleAcross) < 1e-12);
    QVERIFY(std::abs(correction->scaleDown() - scaleDown) < 1e-12);
    QVERIFY(std::abs(correction->offsetAcross().mm() - offsetAcross) < 1e-9);
    QVERIFY(std::abs(correction->offsetDown().mm() - offsetDown) < 1e-9);

    // The printer as measured, printing the corrected page, puts every
    // point where it belongs; the transform does the same as the points.
    const PrinterModel printer = PrinterModel::of(measured[0], measured[1], measured[2], measured[3]);
    // The paper's two far corners, the first mark, the point 150 and 250 mm on from it, and one
    // inside the page. The corners show that the correction also holds beyond the marks it was
    // derived from.
    for (const QPointF& mm :
         {QPointF(0, 0), QPointF(210, 297), QPointF(30, 30), QPointF(180, 280), QPointF(105.2, 148.7)}) {
        // For the printer of 0.99 · p + 2.3 mm, a point at 30 mm across is drawn at 27.7 / 0.99,
        // about 27.98 mm, and printed at 0.99 · 27.98 + 2.3 = 30.
        const QPointF corrected = correction->map(twipsOf(mm));
        const QPointF printed = printer.print(corrected / TwipsPerMm);
        QVERIFY2(std::abs(printed.x() - mm.x()) < 1e-9 && std::abs(printed.y() - mm.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1, %2 mm printed at %3, %4")
                                .arg(mm.x())
                                .arg(mm.y())
                                .arg(printed.x())
                                .arg(printed.y())));
        const QPointF transformed = correction->paperTransform().map(twipsOf(mm));
        QVERIFY(std::abs(transformed.x() - corrected.x()) < 1e-6 &&
                std::abs(transformed.y() - corrected.y()) < 1e-6);
        // Without a correction the point must come back unmoved, compared directly instead of
        // through the printer's model.
        if (identity)
            QCOMPARE(corrected, twipsOf(mm));
    }

    // Kept in the database and read back, it is the same correction; the
    // values as printed still take the correction off.
    for (bool inPreviewAndPdf : {false, true}) {
        // Both settings of the flag are tried: it has to be kept, and it must not change the
        // correction that is read back.
        const StoredMeasurement stored = measurement.toStored(inPreviewAndPdf);
        QCOMPARE(stored.inPreviewAndPdf, inPreviewAndPdf);
        const std::optional<PrinterCorrection> again =
            PrinterCorrection::fromMeasurement(AlignmentMeasurement::fromStored(stored));
        QVERIFY(again);
        QCOMPARE(again->isIdentity(), identity);
        QVERIFY(std::abs(again->scaleAcross() - scaleAcross) < 1e-12);
        QVERIFY(std::abs(again->offsetDown().mm() - offsetDown) < 1e-9);
    }
}

void TestStock::correctionRefuses_data()
{
    QTest::addColumn<QVector<double>>("measured");
    QTest::addColumn<QString>("fault");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The scale is the designed distance over the measured one, so zero would divide by zero. It
    // has to be refused before that.
    QTest::newRow("no distance across") << QVector<double>{30, 30, 0, 250} << QStringLiteral("相差太多");
    QTest::newRow("a negative distance") << QVector<double>{30, 30, -150, 250} << QStringLiteral("相差太多");
    QTest::newRow("a digit short") << QVector<double>{30, 30, 15, 250} << QStringLiteral("横向距离 15 毫米");
    QTest::newRow("twice as far down")
        << QVector<double>{30, 30, 150, 500} << QStringLiteral("纵向距离 500 毫米");
    // The four values agree with one another, each being 0.75 of the design, and are refused all
    // the same: being consistent does not make a scale acceptable.
    QTest::newRow("a page shrunk to 75 %")
        << QVector<double>{22.5, 22.5, 112.5, 187.5} << QStringLiteral("相差太多");
    QTest::newRow("no number") << QVector<double>{30, nan, 150, 250} << QStringLiteral("数字");
    QTest::newRow("an endless distance") << QVector<double>{30, 30, 150, inf} << QStringLiteral("数字");
    // Zero counts as off the paper: a mark has to lie inside the edge, not on it.
    QTest::newRow("the first mark on the edge")
        << QVector<double>{0, 30, 150, 250} << QStringLiteral("须在纸上");
    // 300 mm would be possible as a distance, but the paper ends at 297 mm.
    QTest::newRow("the first mark below the paper")
        << QVector<double>{30, 300, 150, 250} << QStringLiteral("须在纸上");
}

void TestStock::correctionRefuses()
{
    QFETCH(QVector<double>, measured);
    QFETCH(QString, fault);
    const AlignmentMeasurement measurement{Length::fromMm(measured[0]), Length::fromMm(measured[1]),
                                           Length::fromMm(measured[2]), Length::fromMm(measured[3])};
    QVERIFY2(measurement.fault().contains(fault), qPrintable(measurement.fault()));
    // The message and the missing correction have to go together: a measurement with a fault must
    // not yield a correction.
    QVERIFY(!PrinterCorrection::fromMeasurement(measurement));
}

void TestStock::correctionOnADevice_data()
{
    QTest::addColumn<double>("dotsPerInchX");
    QTest::addColumn<double>("dotsPerInchY");
    QTest::addColumn<QPointF>("originTwips");

    QTest::newRow("PDF: 1200 dpi from the paper's corner") << 1200.0 << 1200.0 << QPointF();
    // Different resolutions across and down show up a mix-up of the axes. The origin of 240 and
    // 360 twips, about 4.2 and 6.4 mm, shows up a correction that scales from the device's corner
    // instead of the paper's.
    QTest::newRow("printer: 600 × 300 dpi inside unprintable edges") << 600.0 << 300.0 << QPointF(240, 360);
}

void TestStock::correctionOnADevice()
{
    QFETCH(double, dotsPerInchX);
    QFETCH(double, dotsPerInchY);
    QFETCH(QPointF, originTwips);
    // The page as the painter sees it: the resolutions, the device's origin on the paper in twips,
    // and the A4 sheet in whole twips.
    const SheetPage page{dotsPerInchX, dotsPerInchY, originTwips, QRectF(0, 0, 11906, 16838)};
    const std::optional<PrinterCorrection> correction = PrinterCorrection::fromMeasurement(
        {Length::fromMm(32), Length::fromMm(27), Length::fromMm(148.5), Length::fromMm(252.5)});
    QVERIFY(correction);

    // A point drawn at its device place under the transform lands where
    // the corrected point has its device place.
    const auto device = [&](const QPointF& twips) {
        // Twips from the device's origin, turned into dots. At 600 dpi with the origin at 240, the
        // point at 1440 twips is at 1200 · 600 / 1440 = 500 dots.
        return QPointF((twips.x() - originTwips.x()) * dotsPerInchX / 1440,
                       (twips.y() - originTwips.y()) * dotsPerInchY / 1440);
    };
    // Scaling starts at the paper's corner, while device places start at the origin, so the shift
    // has to be the offset plus (scale − 1) · origin, in dots. On the printer row this is about
    // −131.7 + 2.4 twips across, or −53.9 dots.
    const QTransform transform = correction->deviceTransform(page);
    for (const QPointF& mm : {QPointF(0, 0), QPointF(30, 30), QPointF(180, 280), QPointF(210, 297)}) {
        const QPointF twips = twipsOf(mm);
        const QPointF drawn = transform.map(device(twips));
        const QPointF wanted = device(correction->map(twips));
        QVERIFY2(std::abs(drawn.x() - wanted.x()) < 1e-6 && std::abs(drawn.y() - wanted.y()) < 1e-6,
                 qPrintable(QStringLiteral("%1, %2 mm drawn at %3, %4 not %5, %6")
                                .arg(mm.x())
                                .arg(mm.y())
                                .arg(drawn.x())
                                .arg(drawn.y())
                                .arg(wanted.x())
                                .arg(wanted.y())));
    }
    // A correction made without a measurement changes nothing, even where the device's origin is
    // not the paper's corner.
    QVERIFY(PrinterCorrection().deviceTransform(page).isIdentity());
}

void TestStock::alignmentPage_data()
{
    QTest::addColumn<LabelStock>("stock");
    for (const LabelStock& stock : LabelStock::presets())
        QTest::newRow(qPrintable(stock.name)) << stock;
    // The last label ends at 6 + 150 + 47 = 203 mm and 10 + 213 + 68 = 291 mm, so the custom stock
    // stays on the paper.
    QTest::newRow("custom") << LabelStock::inMm(LabelStock::CustomName, 47, 68, 50, 71, 6, 10);
}

void TestStock::alignmentPage()
{
    QFETCH(LabelStock, stock);
    const StockArrangement arrangement =
        arrangeOnStock(stock, Length::fromTwips(680), Length::fromTwips(1000), 10.5);
    QVERIFY2(arrangement.fits(), qPrintable(arrangement.fault));
    SheetLayout layout = filledLayout(680, 1000, 10.5);
    arrangement.applyTo(layout);

    const QString pdf = m_dir.filePath(QStringLiteral("alignment-%1.pdf").arg(QTest::currentDataTag()));
    QFile out(pdf);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // No correction is passed, so the checks below expect things at their uncorrected places.
    QVERIFY(writeAlignmentPdf(stock, layout, out));
    out.close();

    // Each box's name at the right end of its frame, each label's name in
    // its middle, the rulers' numbers at their millimetre.
    const QMultiHash<QString, QRectF> words = pdfWords(pdf);
    const double tolerance = PdfToleranceMm * PointsPerMm;
    // Takes the PDF's value in points and the expected one in millimetres, in that order.
    const auto near = [&](double points, double mm) {
        return std::abs(points - mm * PointsPerMm) <= tolerance;
    };
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        QCOMPARE(words.count(Sheet::boxName(n)), 1);
        const QRectF word = words.value(Sheet::boxName(n));
        const QRectF box = mmRect(layout.pageRect(n));
        // The name ends 0.6 mm inside the frame's right side. The right end is compared because
        // the names are set against it, whatever their width.
        QVERIFY2(near(word.right(), box.right() - 0.6) && near(word.center().y(), box.center().y()),
                 qPrintable(QStringLiteral("%1 at %2, %3 pt")
                                .arg(Sheet::boxName(n))
                                .arg(word.right())
                                .arg(word.center().y())));
    }
    for (int label = 1; label <= Sheet::LabelCount; ++label) {
        // Not counted first, as the boxes' names are: a missing name gives an empty rectangle at
        // the page's corner, far from the centre of a label, and fails the distance check.
        const QRectF word = words.value(Sheet::labelName(label));
        const QPointF centre = mmRect(stock.cellRect(label)).center();
        // Centred by the font's own height, which the PDF's text boxes
        // measure a little differently.
        QVERIFY2(QLineF(word.center() / PointsPerMm, centre).length() < 0.5,
                 qPrintable(Sheet::labelName(label)));
    }
    // The same number stands on both rulers and may turn up elsewhere. What tells them apart is
    // the strip from 8 to 12 mm off the edge: measured from the top for the ruler across, from the
    // left for the one down.
    const auto rulerNumber = [&](int mm, bool top) {
        QList<QRectF> found;
        for (const QRectF& word : words.values(QString::number(mm))) {
            const double band = (top ? word.top() : word.left()) / PointsPerMm;
            if (band > 8 && band < 12)
                found << word;
        }
        return found;
    };
    // Starts at 20 because near the corner a 10 on one ruler would also lie in the other one's
    // strip. The size is tested before first, which needs a list that is not empty.
    for (int mm = 20; mm < 210; mm += 10) {
        const QList<QRectF> found = rulerNumber(mm, true);
        QVERIFY2(found.size() == 1 && near(found.first().center().x(), mm), qPrintable(QString::number(mm)));
    }
    for (int mm = 20; mm < 297; mm += 10) {
        const QList<QRectF> found = rulerNumber(mm, false);
        QVERIFY2(found.size() == 1 && near(found.first().center().y(), mm), qPrintable(QString::number(mm)));
    }

    // The outlines where the stock has its labels, drawn nowhere else just
    // inside them; each box's frame where the sheet puts the box.
    const Rendered page(pdf, 200);
    QVERIFY(!page.isNull());
    const QList<QPointF> marks{{30, 30}, {180, 30}, {30, 280}};
    // Places where the page has other ink: around the three marks, along the two rulers and in the
    // block of notes. This excuses the blank spot inside an outline, not the outline itself.
    const auto busy = [&](const QPointF& mm) {
        for (const QPointF& mark : marks)
            if (QLineF(mm, mark).length() < 8)
                return true;
        const bool rulers = mm.x() < 12 || mm.y() < 12;
        const bool notes = mm.x() > 17 && mm.y() > 266 && mm.y() < 288;
        return rulers || notes;
    };
    for (int label = 1; label <= Sheet::LabelCount; ++label) {
        const QRectF cell = mmRect(stock.cellRect(label));
        // A quarter and three quarters along, clear of the corners, where two lines meet, and of
        // the label's name in the middle.
        for (double t : {0.25, 0.75}) {
            const double x = cell.left() + t * cell.width();
            const double y = cell.top() + t * cell.height();
            // Each edge comes with the direction into its label, so that one loop can test the
            // line and the paper next to it for all four sides.
            const QList<QPair<QPointF, QPointF>> edges{{{x, cell.top()}, {0, 1}},
                                                       {{x, cell.bottom()}, {0, -1}},
                                                       {{cell.left(), y}, {1, 0}},
                                                       {{cell.right(), y}, {-1, 0}}};
            for (const auto& [onEdge, inward] : edges) {
                const QString where = QStringLiteral("%1 at %2, %3 mm")
                                          .arg(Sheet::labelName(label))
                                          .arg(onEdge.x())
                                          .arg(onEdge.y());
                // A label that ends at 210 mm has its edge past the last pixel, and there is no
                // ink to look for.
                if (!page.onPage(onEdge))
                    continue;
                QVERIFY2(page.darkest(onEdge, 0.15) < 100, qPrintable(where));
                // With the 0.25 mm radius this looks at 0.55 to 1.05 mm from the edge, beyond the
                // outline's own line and short of the boxes, which start 2 mm in.
                const QPointF inside = onEdge + inward * 0.8;
                if (!busy(inside))
                    QVERIFY2(page.darkest(inside, 0.25) > 200, qPrintable(where));
            }
        }
    }
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        const QRectF box = mmRect(layout.pageRect(n));
        // The middles of the left and top sides stand for the frame. A lighter grey passes here
        // than for the labels' outlines: 160 instead of 100.
        QVERIFY2(page.darkest(QPointF(box.left(), box.center().y()), 0.15) < 160,
                 qPrintable(Sheet::boxName(n)));
        QVERIFY2(page.darkest(QPointF(box.center().x(), box.top()), 0.15) < 160,
                 qPrintable(Sheet::boxName(n)));
    }
}

void TestStock::alignmentMarks_data()
{
    QTest::addColumn<LabelStock>("stock");
    QTest::addColumn<QVector<double>>("measured");
    const QVector<double> nominal{30, 30, 150, 250};
    // Gives scales of 1.004 and 0.996 with offsets of 1.08 and −0.78 mm, so both axes are off, and
    // in opposite directions.
    const QVector<double> offPrinter{31.2, 29.1, 150.6, 249};
    QTest::newRow("edge to edge, no correction") << edgeToEdge() << nominal;
    QTest::newRow("edge to edge, corrected") << edgeToEdge() << offPrinter;
    QTest::newRow("wide border, corrected") << LabelStock::presets().at(2) << offPrinter;
}

void TestStock::alignmentMarks()
{
    QFETCH(LabelStock, stock);
    QFETCH(QVector<double>, measured);
    const std::optional<PrinterCorrection> correction =
        PrinterCorrection::fromMeasurement({Length::fromMm(measured[0]), Length::fromMm(measured[1]),
                                            Length::fromMm(measured[2]), Length::fromMm(measured[3])});
    QVERIFY(correction);

    // The boxes piled up in the middle of the page, away from the marks.
    SheetLayout layout = filledLayout(680, 1000, 10.5);
    // 5000 and 7000 twips are about 88 and 123 mm, far from marks at 30, 180 and 280 mm. A frame
    // or name near a mark would add ink and shift its measured centre.
    for (SheetBox& box : layout.boxes)
        box.rect = {5000, 7000, box.rect.width, box.rect.height};
    const QString pdf = m_dir.filePath(QStringLiteral("marks-%1.pdf").arg(QTest::currentDataTag()));
    QFile out(pdf);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The correction is handed over here, and is expected to move the marks in the file itself.
    QVERIFY(writeAlignmentPdf(stock, layout, out, *correction));
    out.close();

    // Each mark where the corrected page puts it, so that the measured
    // printer prints it where it belongs.
    const Rendered page(pdf, 300);
    QVERIFY(!page.isNull());
    const PrinterModel printer = PrinterModel::of(measured[0], measured[1], measured[2], measured[3]);
    for (const QPointF& nominal : {QPointF(30, 30), QPointF(180, 30), QPointF(30, 280)}) {
        // For the measured printer, the mark meant for 30, 30 belongs at 28.92 / 1.004 = 28.80 and
        // 30.78 / 0.996 = 30.90 mm in the file.
        const QPointF expected = printer.undo(nominal);
        const QPointF centre = page.inkCentre(expected, 1.2);
        QVERIFY2(QLineF(centre, expected).length() <= PdfToleranceMm,
                 qPrintable(QStringLiteral("mark %1, %2 mm drawn at %3, %4, not %5, %6")
                                .arg(nominal.x())
                                .arg(nominal.y())
                                .arg(centre.x())
                                .arg(centre.y())
                                .arg(expected.x())
                                .arg(expected.y())));
        // The centre alone could be that of a dot. Ink 4 mm out on all four sides shows the arms
        // of a cross, drawn level and upright.
        for (const QPointF& arm : {QPointF(4, 0), QPointF(-4, 0), QPointF(0, 4), QPointF(0, -4)})
            QVERIFY(page.darkest(expected + arm, 0.1) < 100);
    }
}

void TestStock::storeOnAFileWithoutIt()
{
    // Made before the store, which is given no path and yet works on this database's file, as the
    // look for the table after the save shows.
    TestDatabase db;
    // Asks the schema instead of the table, so the question can be put while the table does not
    // exist.
    const auto hasTable = [&] {
        return db.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = "
                                        "'tagmill_settings'"))
                   .toInt() == 1;
    };
    // Reading where nothing was saved gives no value, and must not create the table as a side
    // effect.
    StockSettingsStore store;
    QVERIFY(!store.stock());
    QVERIFY(!store.measurement());
    QVERIFY(!hasTable());

    // A save that cannot have the file leaves it as it was.
    {
        // The second connection's begin immediate takes the write lock, so the save has to give up
        // once the timeout runs out. The timeout is cut down to keep that wait short and put back
        // afterwards, because later connections use it too.
        const int busyTimeout = Connection::busyTimeout();
        Connection::setBusyTimeoutForTests(100);
        Connection other(db.path());
        other.exec(QStringLiteral("begin immediate"));
        QVERIFY_THROWS_EXCEPTION(DbError, store.saveStock(edgeToEdge().toStored()));
        other.exec(QStringLiteral("rollback"));
        Connection::setBusyTimeoutForTests(busyTimeout);
    }
    // The table would have been made by the same save that failed, so none of it may remain.
    QVERIFY(!hasTable());

    // Values in quarters and eighths of a millimetre, so a store that rounded to tenths would be
    // found out.
    const StoredStock custom{LabelStock::CustomName, 47.25, 68.5, 50, 71, 6, 10.125};
    store.saveStock(custom);
    QVERIFY(hasTable());
    // The database check has to accept a file that has gained this table.
    QVERIFY(DatabaseCheck::check(db.path()).ok());

    // Another store on its own connection, as another copy of the program.
    StockSettingsStore other(db.path());
    std::optional<StoredStock> read = other.stock();
    QVERIFY(read);
    QCOMPARE(read->name, custom.name);
    QCOMPARE(QVector<double>({read->labelWidth, read->labelHeight, read->pitchAcross, read->pitchDown,
                              read->firstLeft, read->firstTop}),
             QVector<double>({47.25, 68.5, 50, 71, 6, 10.125}));
    // Saving a stock does not bring a measurement into being; the two are read independently.
    QVERIFY(!other.measurement());

    const StoredMeasurement measured{31.2, 29.1, 150.6, 249, true};
    // Saved through the second store and read through the first, which has already answered that
    // there is none and so must not go on saying it.
    other.saveMeasurement(measured);
    const std::optional<StoredMeasurement> back = store.measurement();
    QVERIFY(back);
    QCOMPARE(QVector<double>({back->firstMarkLeft, back->firstMarkTop, back->across, back->down}),
             QVector<double>({31.2, 29.1, 150.6, 249}));
    QCOMPARE(back->inPreviewAndPdf, true);
    // Saving a measurement leaves the stored stock alone.
    QCOMPARE(store.stock()->firstTop, 10.125);

    // A save replaces what was stored.
    store.saveStock(edgeToEdge().toStored());
    // The measurement as designed, which has to read back as the identity.
    store.saveMeasurement(AlignmentMeasurement::nominal().toStored(false));
    read = other.stock();
    QVERIFY(read);
    QCOMPARE(read->name, edgeToEdge().name);
    QVERIFY(LabelStock::fromStored(*read).sameLabels(edgeToEdge()));
    QVERIFY(PrinterCorrection::fromMeasurement(AlignmentMeasurement::fromStored(*other.measurement()))
                ->isIdentity());
    QCOMPARE(other.measurement()->inPreviewAndPdf, false);
    // A stock has seven values with its name and a measurement five with its flag, one row for
    // each. Twelve after two saves of both shows that rows are replaced, not added.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from tagmill_settings")).toInt(), 12);
    QVERIFY(DatabaseCheck::check(db.path()).ok());
}

void TestStock::storeReadsNoneForABadValue()
{
    TestDatabase db;
    StockSettingsStore store;
    store.saveStock(edgeToEdge().toStored());
    store.saveMeasurement(AlignmentMeasurement::nominal().toStored(true));

    // One value that is no number makes the whole stock read as none, instead of a label with some
    // width made up for it. The measurement beside it is untouched.
    db.exec(QStringLiteral("update tagmill_settings set value = 'wide' where key = 'stock.labelWidthMm'"));
    QVERIFY(!store.stock());
    QVERIFY(store.measurement());

    // A missing row counts the same as a bad one: four of the five values do not make a
    // measurement.
    db.exec(QStringLiteral("delete from tagmill_settings where key = 'measurement.downMm'"));
    QVERIFY(!store.measurement());

    // Saved again, both are whole once more.
    store.saveStock(edgeToEdge().toStored());
    // Saving has to put back the deleted row as well as overwrite the spoilt one.
    store.saveMeasurement(AlignmentMeasurement::nominal().toStored(true));
    QVERIFY(store.stock() && store.measurement());
}

// Supplies main with the Qt application that fonts and painting need. The moc file is included
// after it because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestStock)
#include "tst_stock.moc"
