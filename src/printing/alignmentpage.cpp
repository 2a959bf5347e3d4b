/*
 * Draws a test page with label outlines, box frames, rulers and measuring marks at their places on
 * the paper. paintAlignmentPage adds a transform from twips to device dots, and the helpers then
 * work in twips from the paper's top left corner. They run from the background up and share one
 * painter, so pen, font and brush carry over from one to the next unless set again.
 * writeAlignmentPdf passes the same drawing to the PDF writer.
 */
#include "printing/alignmentpage.h"

#include "data/fonts.h"
#include "design/sheetdesign.h"
#include "printing/sheetlayout.h"
#include "printing/sheetpainter.h"
#include "printing/sheetpdf.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <cmath>

namespace
{
// The page is drawn in twips on the paper; these are the sizes of its parts.
constexpr Length RulerInset = Length::fromMm(8);
// Ticks run from a ruler's baseline towards the paper's edge, so they must stay shorter than
// RulerInset: the longest ends 8 - 4 = 4 mm from the edge.
constexpr Length ShortTick = Length::fromMm(1.5);
constexpr Length MiddleTick = Length::fromMm(2.5);
constexpr Length LongTick = Length::fromMm(4);
constexpr Length RulerGap = Length::fromMm(0.6);
constexpr Length MarkArm = Length::fromMm(6);
constexpr Length MarkRing = Length::fromMm(2);
constexpr Length NameInset = Length::fromMm(0.6);
constexpr double NotePoints = 7;
constexpr double NamePoints = 6;
constexpr double LabelNamePoints = 16;

double tw(Length length)
{
    return length.twips();
}

// A font of `points` on the paper, for a painter that draws in twips. Box
// names must read right: Label1, not Labe11 as the Ming face's Latin letters
// would have it.
QFont pageFont(double points)
{
    QFont font = Fonts::paperNotes(points);
    // The painter's unit is a twip, so a font pixel is one too: 7 points become 140 pixels. A
    // point size would be scaled by the device's resolution and then again by the page transform.
    font.setPixelSize(int(std::lround(Length::fromPoints(points).twips())));
    return font;
}

QPen pagePen(const QColor& colour, Length width)
{
    QPen pen(colour);
    pen.setWidthF(tw(width));
    // A flat cap ends a line exactly at its end point; Qt's default square cap would lengthen
    // ticks and mark arms by half the pen's width.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void drawOutlines(QPainter& painter, const LabelStock& stock)
{
    // Each label's name large and pale in its middle, under everything else:
    // no corner of a label is sure to be free of boxes.
    painter.setFont(pageFont(LabelNamePoints));
    painter.setPen(QColor(200, 200, 200));
    for (int label = 1; label <= Sheet::LabelCount; ++label)
        painter.drawText(stock.cellRect(label), Qt::AlignCenter | Qt::TextSingleLine,
                         Sheet::labelName(label));

    painter.setPen(pagePen(Qt::black, Length::fromMm(0.25)));
    // Hollow outlines leave the names beneath visible. drawBoxes sets no brush of its own and
    // relies on this one.
    painter.setBrush(Qt::NoBrush);
    for (int label = 1; label <= Sheet::LabelCount; ++label)
        painter.drawRect(stock.cellRect(label));
}

void drawBoxes(QPainter& painter, const SheetLayout& layout)
{
    painter.setFont(pageFont(NamePoints));
    const QPen frame = pagePen(QColor(110, 110, 110), Length::fromMm(0.1));
    const QPen name = pagePen(QColor(70, 70, 70), Length());
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        const QRectF box = layout.pageRect(n);
        painter.setPen(frame);
        painter.drawRect(box);
        painter.setPen(name);
        // At the right end, clear of the left ruler that runs over the
        // first column of an edge-to-edge stock.
        painter.drawText(box.adjusted(0, 0, -tw(NameInset), 0),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, Sheet::boxName(n));
    }
}

// Rulers along the top and the left edge: a tick every millimetre from the
// paper's edge, numbered every centimetre.
void drawRulers(QPainter& painter)
{
    painter.setPen(pagePen(Qt::black, Length::fromMm(0.15)));
    painter.setFont(pageFont(NamePoints));
    const double inset = tw(RulerInset);
    // The side of a square centred on a tick for its number: at 50 mm it spans 47 to 53 mm, clear
    // of the next number's square.
    const double numberSize = tw(Length::fromMm(6));
    const auto tickLength = [](int mm) {
        // Tens are tested before fives because they are multiples of both: 20 gets the long tick,
        // 25 the middle one, 23 the short one.
        return tw(mm % 10 == 0 ? LongTick : mm % 5 == 0 ? MiddleTick : ShortTick);
    };

    const int across = int(std::floor(StockPaper::Width.mm()));
    painter.drawLine(QLineF(0, inset, tw(StockPaper::Width), inset));
    for (int mm = 0; mm <= across; ++mm) {
        const double x = tw(Length::fromMm(mm));
        painter.drawLine(QLineF(x, inset, x, inset - tickLength(mm)));
        // A number at the paper's very edge would be cut in half.
        if (mm > 0 && mm < across && mm % 10 == 0)
            painter.drawText(QRectF(x - numberSize / 2, inset + tw(RulerGap), numberSize, numberSize),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString::number(mm));
    }

    const int down = int(std::floor(StockPaper::Height.mm()));
    painter.drawLine(QLineF(inset, 0, inset, tw(StockPaper::Height)));
    for (int mm = 0; mm <= down; ++mm) {
        const double y = tw(Length::fromMm(mm));
        painter.drawLine(QLineF(inset, y, inset - tickLength(mm), y));
        // 10 would stand on the top ruler's numbers.
        if (mm > 10 && mm < down && mm % 10 == 0)
            painter.drawText(QRectF(inset + tw(RulerGap), y - numberSize / 2, numberSize, numberSize),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::number(mm));
    }
}

void drawMark(QPainter& painter, const QPointF& centre, const QString& name)
{
    painter.setPen(pagePen(Qt::black, Length::fromMm(0.2)));
    painter.setBrush(Qt::NoBrush);
    const double arm = tw(MarkArm);
    const double ring = tw(MarkRing);
    painter.drawLine(QLineF(centre.x() - arm, centre.y(), centre.x() + arm, centre.y()));
    painter.drawLine(QLineF(centre.x(), centre.y() - arm, centre.x(), centre.y() + arm));
    painter.drawEllipse(centre, ring, ring);
    painter.setFont(pageFont(NotePoints));
    // The name fills a 10 mm square from its bottom right corner, which lies 2 mm left of and 2 mm
    // above the centre, so it stays clear of both arms.
    const double size = tw(Length::fromMm(10));
    painter.drawText(QRectF(centre.x() - ring - size, centre.y() - ring - size, size, size),
                     Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, name);
}

void drawMarks(QPainter& painter, const LabelStock& stock)
{
    using namespace AlignmentMarks;
    // The other two marks are offset from this one, so Across and Down are the distances between
    // centres that the user measures.
    const QPointF first(tw(FirstLeft), tw(FirstTop));
    drawMark(painter, first, QStringLiteral("点1"));
    drawMark(painter, first + QPointF(tw(Across), 0), QStringLiteral("点2"));
    const QPointF third = first + QPointF(0, tw(Down));
    drawMark(painter, third, QStringLiteral("点3"));

    const auto mm = [](Length length) { return QString::number(length.mm()); };
    const QStringList notes{
        QStringLiteral("校准页　标签纸：%1").arg(stock.name),
        QStringLiteral("点1 距纸的左边 %1 毫米、上边 %2 毫米；点2 在点1右方 %3 毫米；点3 在点1下方 %4 毫米。")
            .arg(mm(FirstLeft), mm(FirstTop), mm(Across), mm(Down)),
        QStringLiteral("对着光把本页叠在标签纸上，看标签的轮廓和文字框是否对齐。"),
        QStringLiteral("用尺量出点1到纸的左边和上边的距离、点1到点2和点3的距离，填入打印设置。"),
    };
    painter.setFont(pageFont(NotePoints));
    const double lineStep = tw(Length::fromMm(3.2));
    // The notes start 2 mm beyond the third mark's right arm. Their four lines of 3.2 mm reach
    // from 8 mm above its centre to 4.8 mm below.
    const double left = third.x() + tw(MarkArm) + tw(Length::fromMm(2));
    double top = third.y() - tw(Length::fromMm(8));
    for (const QString& note : notes) {
        painter.drawText(QRectF(left, top, tw(StockPaper::Width) - left, lineStep),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, note);
        top += lineStep;
    }
}
} // namespace

void paintAlignmentPage(QPainter& painter, const SheetPage& page, const LabelStock& stock,
                        const SheetLayout& layout)
{
    painter.save();
    QTransform toDevice;
    toDevice.scale(page.dotsPerInchX / Length::TwipsPerInch, page.dotsPerInchY / Length::TwipsPerInch);
    // The call made last acts on a point first: the origin is taken off in twips, then the result
    // is scaled to dots. At 1200 dots per inch and an origin of 240 twips, x = 1440 becomes (1440
    // - 240) × 1200 / 1440 = 1000.
    toDevice.translate(-page.originTwips.x(), -page.originTwips.y());
    // Combining keeps the transform already on the painter, which then acts on the dots; replacing
    // it would drop a printer correction.
    painter.setTransform(toDevice, true);
    painter.setRenderHint(QPainter::Antialiasing);

    drawOutlines(painter, stock);
    drawBoxes(painter, layout);
    drawRulers(painter);
    drawMarks(painter, stock);
    painter.restore();
}

bool writeAlignmentPdf(const LabelStock& stock, const SheetLayout& layout, QIODevice& out,
                       const PrinterCorrection& correction, const QPageSize& paper)
{
    // The correction goes to writePdfPage, not into the drawing. The lambda refers to stock and
    // layout, so it must not be kept beyond this call.
    return writePdfPage(
        out, QStringLiteral("校准页"), paper, correction,
        [&](QPainter& painter, const SheetPage& page) { paintAlignmentPage(painter, page, stock, layout); });
}
