#include "shell/programicon.h"

#include "shell/drawnicon.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <algorithm>
#include <array>

namespace
{
// A sheet drawn on whole pixels at one size: its border, the margin inside
// the border, the labels' width and height and the gap between them.
struct Drawing {
    int size;
    int border;
    int margin;
    int labelWidth;
    int labelHeight;
    int gap;
};

// Set by hand for each size, so that every edge falls on a pixel.
const std::array<Drawing, 8> drawings{{
    {16, 1, 1, 2, 2, 1},
    {22, 1, 1, 3, 3, 1},
    {24, 1, 1, 3, 4, 1},
    {32, 1, 2, 4, 5, 1},
    {48, 1, 3, 6, 7, 2},
    {64, 2, 4, 8, 10, 2},
    {128, 3, 7, 18, 22, 4},
    {256, 5, 14, 36, 44, 8},
}};

const QColor Paper(Qt::white);
const QColor Edge(0x80, 0x80, 0x80);
const QColor Label(0xc0, 0x30, 0x30);
const QColor Text(0xf4, 0xd0, 0xd0);

// Lines of text on one label, where it is tall enough to show them: the
// seven lines of a real label on the large sizes, three on the middle ones.
void drawText(QPainter& p, const QRect& label)
{
    const int lines = label.height() >= 20 ? 7 : label.height() >= 7 ? 3 : 0;
    if (lines == 0)
        return;
    static const std::array<double, 7> lengths{0.8, 0.55, 0.7, 0.45, 0.65, 0.6, 0.4};
    const int inset = std::max(1, label.width() / 8);
    const int pitch = (label.height() - 2 * inset) / lines;
    const int thickness = std::max(1, pitch / 2);
    const int top = label.top() + (label.height() - pitch * lines) / 2 + (pitch - thickness) / 2;
    for (int i = 0; i < lines; ++i) {
        const int length = std::max(1, int((label.width() - 2 * inset) * lengths.at(i)));
        p.fillRect(label.left() + inset, top + i * pitch, length, thickness, Text);
    }
}

QImage draw(const Drawing& d)
{
    QImage image(d.size, d.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const int width = 2 * (d.border + d.margin) + 4 * d.labelWidth + 3 * d.gap;
    const int height = 2 * (d.border + d.margin) + 4 * d.labelHeight + 3 * d.gap;
    const QRect sheet((d.size - width) / 2, (d.size - height) / 2, width, height);
    p.fillRect(sheet, Edge);
    p.fillRect(sheet.adjusted(d.border, d.border, -d.border, -d.border), Paper);
    const int left = sheet.left() + d.border + d.margin;
    const int top = sheet.top() + d.border + d.margin;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const QRect label(left + column * (d.labelWidth + d.gap), top + row * (d.labelHeight + d.gap),
                              d.labelWidth, d.labelHeight);
            p.fillRect(label, Label);
            drawText(p, label);
        }
    return image;
}
} // namespace

QList<int> ProgramIcon::sizes()
{
    QList<int> list;
    for (const Drawing& d : drawings)
        list << d.size;
    return list;
}

QImage ProgramIcon::picture(int size)
{
    const auto drawn =
        std::find_if(drawings.cbegin(), drawings.cend(), [size](const Drawing& d) { return d.size >= size; });
    const QImage image = draw(drawn == drawings.cend() ? drawings.back() : *drawn);
    if (image.width() == size)
        return image;
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QIcon ProgramIcon::icon()
{
    return DrawnIcon::make(&ProgramIcon::picture, sizes());
}
