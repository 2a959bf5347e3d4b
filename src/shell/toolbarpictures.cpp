/*
 * Draws the toolbar's icons with painter commands. Each public function wraps one drawing routine
 * in a callback that renders it onto a fresh transparent image whenever a size is asked for. The
 * routines know nothing of that size: they use coordinates from 0 to 32, and the painter they are
 * given is already scaled.
 */
#include "shell/toolbarpictures.h"

#include "shell/drawnicon.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace
{
// A picture drawn on a 32 x 32 grid, scaled to the size asked for.
QIcon drawn(std::function<void(QPainter&)> draw)
{
    return DrawnIcon::make([draw = std::move(draw)](int size) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Pens scale along with the shapes: at 16 pixels the factor is 0.5, and an outline 1.2
        // wide becomes 0.6 pixels.
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        return image;
    });
}

const QColor Outline(0x50, 0x50, 0x50);
const QColor Paper(0xfc, 0xfc, 0xf8);

void drawCard(QPainter& p)
{
    // A card with a coloured heading and the lines of a list.
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(Paper);
    p.drawRoundedRect(QRectF(4.5, 3.5, 23, 25), 1.5, 1.5);
    // Starts 0.6, half the outline's width, inside the card's edge (4.5 + 0.6 = 5.1), so the
    // heading does not cover the outline.
    p.fillRect(QRectF(5.1, 4.1, 21.8, 5.4), QColor(0x2e, 0x6d, 0xb4));
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.6, Qt::SolidLine, Qt::FlatCap));
    for (int line = 0; line < 5; ++line) {
        const qreal y = 13 + line * 3.3;
        p.drawLine(QPointF(8, y), QPointF(11, y));
        p.drawLine(QPointF(13, y), QPointF(line % 2 ? 21 : 24, y));
    }
}

void drawSheet(QPainter& p)
{
    // The sheet, its sixteen labels and a cross-hair placing one of them.
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(Paper);
    p.drawRect(QRectF(5.5, 2.5, 21, 27));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0x30, 0x30, 0xb0));
    // The last label starts at 21 across and 22.8 down and ends at 24.6 and 27.9, inside the
    // sheet's edges at 26.5 and 29.5.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            p.drawRect(QRectF(7.5 + column * 4.5, 4.5 + row * 6.1, 3.6, 5.1));
    p.setPen(QPen(QColor(0x1a, 0x1a, 0x1a), 1.4));
    // Without this the circle would be filled with the labels' red.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(21, 23), 5, 5);
    p.drawLine(QPointF(21, 16), QPointF(21, 30));
    p.drawLine(QPointF(14, 23), QPointF(28, 23));
}

void drawExit(QPainter& p)
{
    // A door frame, the door swung open, and an arrow leaving through it.
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4.5, 3.5, 15, 25));
    QPainterPath door;
    // The hinge side matches the frame's left edge; the free side reaches down to 31, below the
    // frame's 28.5, which makes the door seem to swing towards the viewer.
    door.moveTo(4.5, 3.5);
    door.lineTo(13, 6.5);
    door.lineTo(13, 31);
    door.lineTo(4.5, 28.5);
    door.closeSubpath();
    p.setBrush(QColor(0x9a, 0x62, 0x2c));
    p.drawPath(door);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x8f, 0x3a));
    QPainterPath arrow;
    arrow.moveTo(16, 13.5);
    arrow.lineTo(23, 13.5);
    arrow.lineTo(23, 9.5);
    arrow.lineTo(30, 16);
    arrow.lineTo(23, 22.5);
    arrow.lineTo(23, 18.5);
    arrow.lineTo(16, 18.5);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void drawChevrons(QPainter& p, Qt::Orientation orientation)
{
    if (orientation == Qt::Vertical) {
        // A quarter turn alone would move the drawing to negative x, outside the image. With the
        // shift, (x, y) lands on (32 - y, x): the first tip goes from (15, 16) to (16, 15), and
        // the chevrons point down.
        p.translate(32, 0);
        p.rotate(90);
    }
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (qreal x : {8.0, 17.0}) {
        const QPointF points[] = {{x, 8}, {x + 7, 16}, {x, 24}};
        p.drawPolyline(points, 3);
    }
}
} // namespace

QIcon ToolbarPictures::products()
{
    return drawn(drawCard);
}

QIcon ToolbarPictures::printSettings()
{
    return drawn(drawSheet);
}

QIcon ToolbarPictures::exit()
{
    return drawn(drawExit);
}

QIcon ToolbarPictures::more(Qt::Orientation orientation)
{
    // The orientation is captured by value because the drawing may run after this function has
    // returned.
    return drawn([orientation](QPainter& p) { drawChevrons(p, orientation); });
}
