#include "printing/sheetpainter.h"

#include "data/fonts.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <optional>

SheetPage SheetPage::of(const QPagedPaintDevice& device)
{
    QPageLayout layout = device.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const double twips = Sheet::TwipsPerPoint;
    const QRectF paper = layout.fullRect();
    const QRectF paint = layout.paintRect();
    const QRectF printable = paper.marginsRemoved(layout.minimumMargins());
    return {double(device.logicalDpiX()), double(device.logicalDpiY()), paint.topLeft() * twips,
            QRectF(printable.topLeft() * twips, printable.size() * twips)};
}

QStringList paintSheet(QPainter& painter, const SheetPage& page, const SheetLayout& layout)
{
    const double xScale = page.dotsPerInchX / Sheet::TwipsPerInch;
    const double yScale = page.dotsPerInchY / Sheet::TwipsPerInch;

    painter.save();
    painter.setPen(Qt::black);
    double fontSize = -1;
    std::optional<QFontMetricsF> metrics;
    QStringList outside;
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        const SheetBox& box = layout.box(n);
        if (box.text.isEmpty())
            continue;
        if (box.fontSize != fontSize) {
            fontSize = box.fontSize;
            painter.setFont(Fonts::song(fontSize));
            metrics.emplace(painter.font(), painter.device());
        }
        const QRectF twips = layout.pageRect(n).translated(-page.originTwips);
        // Cut at the right edge only: a size larger than the box's height
        // still shows its whole line.
        const QRectF area(twips.left() * xScale, twips.top() * yScale, twips.width() * xScale,
                          std::max(twips.height() * yScale, metrics->height()));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, box.text);

        const QRectF inked(twips.topLeft(),
                           QSizeF(std::min(metrics->horizontalAdvance(box.text), area.width()) / xScale,
                                  metrics->height() / yScale));
        const QString label = Sheet::labelName(Sheet::labelOfBox(n));
        if (!page.printableTwips.contains(inked) && !outside.contains(label))
            outside << label;
    }
    painter.restore();
    return outside;
}
