#include "printing/stockarrangement.h"

#include "data/fonts.h"
#include "printing/sheetlayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace
{
QString number(double value)
{
    return QLocale::c().toString(value, 'g', 6);
}

// The boxes at their design places: what an arrangement that cannot be made
// leaves, so that its positions are never nonsense.
std::array<BoxPosition, Sheet::BoxCount> designPositions()
{
    std::array<BoxPosition, Sheet::BoxCount> positions{};
    for (int n = 1; n <= Sheet::BoxCount; ++n)
        positions[n - 1] = {Sheet::designBox(n).top, Sheet::designBox(n).left};
    return positions;
}
} // namespace

void StockArrangement::applyTo(SheetLayout& layout) const
{
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        layout.boxes[n - 1].rect.top = positions[n - 1].top;
        layout.boxes[n - 1].rect.left = positions[n - 1].left;
    }
}

Length sheetLineHeight(double points)
{
    // An image at 1440 dots per inch measures in twips.
    QImage probe(1, 1, QImage::Format_Mono);
    const int dotsPerMetre = int(std::lround(Length::TwipsPerInch / Length::MmPerInch * 1000));
    probe.setDotsPerMeterX(dotsPerMetre);
    probe.setDotsPerMeterY(dotsPerMetre);
    const QFontMetricsF metrics(Fonts::song(points), &probe);
    return Length::fromTwips(metrics.height() * Length::TwipsPerInch / probe.logicalDpiY());
}

StockArrangement arrangeOnStock(const LabelStock& stock, Length leftMargin, Length topMargin, double fontSize)
{
    StockArrangement arrangement{designPositions(), Length(), Length(), stock.fault()};
    if (!arrangement.fits())
        return arrangement;
    if (!Sheet::printableFontSize(fontSize)) {
        arrangement.fault = QStringLiteral("字号须在 %1 到 %2 磅之间。")
                                .arg(number(Sheet::MinFontSize), number(Sheet::MaxFontSize));
        return arrangement;
    }
    if (!std::isfinite(leftMargin.twips()) || !std::isfinite(topMargin.twips())) {
        arrangement.fault = QStringLiteral("页边距须是数字。");
        return arrangement;
    }

    double tallestBox = 0;
    for (int n = 1; n <= Sheet::BoxCount; ++n)
        tallestBox = std::max(tallestBox, Sheet::designBox(n).height);
    const Length lineHeight = std::max(Length::fromTwips(tallestBox), sheetLineHeight(fontSize));
    const Length inner = StockArrangement::InnerMargin;
    const Length step = (stock.labelHeight - inner * 2 - lineHeight) / (Sheet::LinesPerLabel - 1);
    arrangement.step = step;
    arrangement.lineHeight = lineHeight;

    // Each place is rounded to whole twips from the exact rule, so no box
    // is more than half a twip off it, and steps differ by a twip at most.
    for (int label = 1; label <= Sheet::LabelCount; ++label) {
        const QRectF cell = stock.cellRect(label);
        const double left = std::round(cell.left() + inner.twips() - leftMargin.twips());
        const double firstTop = cell.top() + inner.twips() - topMargin.twips() - Sheet::PageHeaderHeight;
        for (int line = 1; line <= Sheet::LinesPerLabel; ++line)
            arrangement.positions[Sheet::boxOf(label, line) - 1] = {
                std::round(firstTop + (line - 1) * step.twips()), left};
    }

    if (step < lineHeight) {
        arrangement.fault = QStringLiteral("字号 %1 磅的七行字排不进高 %2 毫米的标签，请选小一些的字号。")
                                .arg(number(fontSize), number(stock.labelHeight.mm()));
        return arrangement;
    }
    // The boxes keep their design widths, which differ from column to
    // column: name the widest that a label cannot hold.
    double widestOutside = 0;
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        const BoxPosition& at = arrangement.positions[n - 1];
        const QRectF box(leftMargin.twips() + at.left, topMargin.twips() + Sheet::PageHeaderHeight + at.top,
                         Sheet::designBox(n).width, lineHeight.twips());
        if (!stock.cellRect(Sheet::labelOfBox(n)).contains(box))
            widestOutside = std::max(widestOutside, box.width());
    }
    if (widestOutside > 0)
        arrangement.fault = QStringLiteral("标签宽 %1 毫米，容不下宽 %2 毫米的文字框（左边另留 %3 毫米）。")
                                .arg(number(stock.labelWidth.mm()),
                                     number(Length::fromTwips(widestOutside).mm()), number(inner.mm()));
    return arrangement;
}
