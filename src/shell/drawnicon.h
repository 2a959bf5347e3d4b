#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <functional>
#include <map>

// An icon drawn by the program, each size the first time it is shown. No
// picture file is read: reading one makes Qt look through all its image
// format plug-ins, and drawing every size beforehand costs the start more
// than the few sizes a window shows.
class DrawnIcon : public QIconEngine
{
public:
    // Draws the picture size x size pixels.
    using Drawing = std::function<QImage(int size)>;

    // `sizes` are those the drawing is made for (the window icon's); an
    // icon drawn at any size names none.
    static QIcon make(Drawing drawing, QList<int> sizes = {});

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    DrawnIcon(Drawing drawing, QList<int> sizes);

    Drawing m_drawing;
    QList<int> m_sizes;
    // Drawn pictures by side in pixels and whether greyed.
    std::map<std::pair<int, bool>, QImage> m_drawn;
};
