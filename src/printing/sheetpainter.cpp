#include "printing/sheetpainter.h"

#include "data/fonts.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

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
    double lineHeight = 0;
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        const SheetBox& box = layout.box(n);
        if (box.text.isEmpty())
            continue;
        if (box.fontSize != fontSize) {
            fontSize = box.fontSize;
            painter.setFont(Fonts::song(fontSize));
            lineHeight = QFontMetricsF(painter.font(), painter.device()).height();
        }
        const QRectF twips = layout.pageRect(n).translated(-page.originTwips);
        // Cut at the right edge only: a size larger than the box's height
        // still shows its whole line.
        const QRectF area(twips.left() * xScale, twips.top() * yScale, twips.width() * xScale,
                          std::max(twips.height() * yScale, lineHeight));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, box.text);
    }
    painter.restore();
    return layout.labelsOutside(page.printableTwips);
}
