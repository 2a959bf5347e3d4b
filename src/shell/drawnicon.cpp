/*
 * Turns a drawing function into a QIcon that makes its pictures on demand. Requests through
 * paint() and pixmap() both end in scaledPixmap(), which looks in m_drawn and calls the drawing
 * only for a side and greyness not kept yet. Kept pictures stay as long as the engine, and clone()
 * copies them along.
 */
#include "shell/drawnicon.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace
{
// A picture as a button shows it when it cannot be pressed: grey, and
// fainter than the enabled one.
QImage greyed(const QImage& picture)
{
    // In this format colour is not premultiplied by alpha, so the two can be changed separately
    // below.
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Squeezes grey 0..255 into 128..213, so black turns mid-grey; an alpha of 255 becomes
            // 127.
            const int level = 128 + qGray(line[x]) / 3;
            line[x] = qRgba(level, level, level, qAlpha(line[x]) / 2);
        }
    }
    return grey;
}
} // namespace

DrawnIcon::DrawnIcon(Drawing drawing, QList<int> sizes) : m_drawing(std::move(drawing)), m_sizes(std::move(sizes))
{
}

QIcon DrawnIcon::make(Drawing drawing, QList<int> sizes)
{
    return QIcon(new DrawnIcon(std::move(drawing), std::move(sizes)));
}

QPixmap DrawnIcon::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale)
{
    // The shorter side in device pixels: 32 x 20 at scale 1.5 gives 30. An empty size still asks
    // for one pixel.
    const int side = std::max(1, int(std::lround(std::min(size.width(), size.height()) * scale)));
    const bool grey = mode == QIcon::Disabled;
    auto drawn = m_drawn.find({side, grey});
    if (drawn == m_drawn.end()) {
        const QImage picture = grey ? greyed(m_drawing(side)) : m_drawing(side);
        drawn = m_drawn.emplace(std::make_pair(side, grey), picture).first;
    }
    QPixmap pixmap = QPixmap::fromImage(drawn->second);
    // Lets the 30 pixels of that example cover 20 logical units again.
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QPixmap DrawnIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

void DrawnIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize size = actualSize(rect.size(), mode, state);
    // Centres the square: a 40 x 20 rect gets a side of 20, starting 10 from its left.
    const QRect square(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2,
                       size.width(), size.height());
    painter->drawPixmap(square, scaledPixmap(size, mode, state, scale));
}

QSize DrawnIcon::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    const int side = std::min(size.width(), size.height());
    return {side, side};
}

QList<QSize> DrawnIcon::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (int side : m_sizes)
        sizes << QSize(side, side);
    return sizes;
}

QIconEngine* DrawnIcon::clone() const
{
    return new DrawnIcon(*this);
}

QString DrawnIcon::key() const
{
    return QStringLiteral("DrawnIcon");
}
