/*
 * Draws a sheet's texts on a device and reports which of them did not fit. Positions stay in twips
 * until the last step, where the device's dots per inch turn them into its own units. The painting
 * walks the boxes in number order, shortens a text that is too wide, draws it, and then compares
 * what was drawn with the paper and the label.
 */
#include "printing/sheetpainter.h"

#include "data/fonts.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <optional>

SheetPage SheetPage::of(const QPagedPaintDevice& device)
{
    QPageLayout layout = device.pageLayout();
    // The units are set before a rectangle is read, since the layout gives its rectangles and
    // margins in its current units. The layout is a copy, so the device keeps its own.
    layout.setUnits(QPageLayout::Point);
    const double twips = Sheet::TwipsPerPoint;
    const QRectF paper = layout.fullRect();
    const QRectF paint = layout.paintRect();
    const QRectF printable = paper.marginsRemoved(layout.minimumMargins());
    return {double(device.logicalDpiX()), double(device.logicalDpiY()), paint.topLeft() * twips,
            QRectF(printable.topLeft() * twips, printable.size() * twips)};
}

QString fittingText(const QFontMetricsF& metrics, const QString& text, double width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Characters as the user sees them: a base with its marks, a pair of
    // surrogates, are never split.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    // toNextBoundary() gives -1 past the end, which stops the loop. With characters 10 wide and a
    // width of 25, two fit and the third measures 30, so two are returned; a first character that
    // is too wide gives an empty text.
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
        if (metrics.horizontalAdvance(text.left(at)) > width)
            break;
        fits = at;
    }
    return text.left(fits);
}

SheetPaintResult paintSheet(QPainter& painter, const SheetPage& page, const SheetLayout& layout)
{
    const double xScale = page.dotsPerInchX / Sheet::TwipsPerInch;
    const double yScale = page.dotsPerInchY / Sheet::TwipsPerInch;

    painter.save();
    painter.setPen(Qt::black);
    double fontSize = -1;
    std::optional<QFontMetricsF> metrics;
    SheetPaintResult result;
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        const SheetBox& box = layout.box(n);
        if (box.text.isEmpty())
            continue;
        // The font and its metrics are renewed only when the size changes from one drawn box to
        // the next. Measuring against the painter's device gives widths in the same dots as the
        // area.
        if (box.fontSize != fontSize) {
            fontSize = box.fontSize;
            painter.setFont(Fonts::song(fontSize));
            metrics.emplace(painter.font(), painter.device());
        }
        const QRectF onPaper = layout.pageRect(n);
        const QRectF twips = onPaper.translated(-page.originTwips);
        // A size larger than the box's height still shows its whole line.
        const QRectF area(twips.left() * xScale, twips.top() * yScale, twips.width() * xScale,
                          std::max(twips.height() * yScale, metrics->height()));
        // A text is measured once where it fits, as nearly all do.
        const double fullWidth = metrics->horizontalAdvance(box.text);
        const QString shown =
            fullWidth <= area.width() ? box.text : fittingText(*metrics, box.text, area.width());
        // fittingText() returns a beginning of the text, so equal sizes mean nothing was cut and
        // the first measurement still holds.
        const double shownWidth =
            shown.size() == box.text.size() ? fullWidth : metrics->horizontalAdvance(shown);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, shown);

        const QRectF inked(twips.topLeft(), QSizeF(shownWidth / xScale, metrics->height() / yScale));
        const int labelNumber = Sheet::labelOfBox(n);
        const QString label = Sheet::labelName(labelNumber);
        if (!page.printableTwips.contains(inked) && !result.outside.contains(label))
            result.outside << label;
        const bool pastLabel =
            layout.labelCells &&
            !layout.labelCells->at(labelNumber - 1).contains(inked.translated(page.originTwips));
        if (shown.size() < box.text.size() || pastLabel) {
            result.cutBoxes << n;
            if (!result.cut.contains(label))
                result.cut << label;
        }
    }
    painter.restore();
    return result;
}
