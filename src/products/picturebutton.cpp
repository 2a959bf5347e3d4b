/*
 * Stacks an icon above its caption and lays a bare child widget across both, so that one widget
 * receives the mouse for the whole button. An event filter on that area turns a left press and
 * release into clicked(), and each resize stretches the area to the button's new size. The hand
 * cursor is painted in code, with no picture file behind it.
 */
#include "products/picturebutton.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace
{
constexpr int PictureSize = 40;
} // namespace

QCursor pictureButtonCursor()
{
    // A hand with the index finger up, drawn at 32 by 32 with its hot spot on
    // the fingertip.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(10.5, 1.5, 5, 18), 2.5, 2.5);   // index finger
    hand.addRoundedRect(QRectF(15.5, 10.5, 4.5, 9), 2.2, 2.2); // middle finger
    hand.addRoundedRect(QRectF(20, 11.5, 4.5, 8), 2.2, 2.2);   // ring finger
    hand.addRoundedRect(QRectF(24.5, 13, 4, 7), 2, 2);         // little finger
    hand.addRoundedRect(QRectF(10.5, 16.5, 18, 13), 5, 5);     // palm
    hand.addRoundedRect(QRectF(4.5, 17.5, 9, 5), 2.5, 2.5);    // thumb
    // Merges the overlapping shapes into one contour, so the pen does not draw the edges hidden
    // between fingers and palm.
    hand = hand.simplified();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(Qt::black, 0.8));
    // Merging removed the gaps between the fingers, so short lines mark them again where
    // neighbours meet: 10.5 + 5 = 15.5, 15.5 + 4.5 = 20 and 20 + 4.5 = 24.5.
    for (qreal x : {15.5, 20.0, 24.5})
        p.drawLine(QPointF(x, 14), QPointF(x, 18));
    p.end();
    return QCursor(pixmap, 13, 2);
}

PictureButton::PictureButton(const QString& clickAreaName, const QIcon& picture, const QString& caption,
                             QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    auto* image = new QLabel(this);
    image->setPixmap(picture.pixmap(PictureSize, PictureSize));
    image->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(caption, this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    layout->addWidget(text);

    m_area = new QWidget(this);
    m_area->setObjectName(clickAreaName);
    m_area->setCursor(pictureButtonCursor());
    m_area->installEventFilter(this);
    // The area belongs to no layout: it must stay above the labels, and resizeEvent gives it its
    // geometry.
    m_area->raise();
}

bool PictureButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::MouseButtonPress)
        return true; // the area takes the press, so the release comes to it
    if (watched == m_area && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // After a press the area keeps the mouse, so a release elsewhere arrives here too;
        // dragging off before letting go therefore cancels the click.
        if (mouse->button() == Qt::LeftButton && m_area->rect().contains(mouse->position().toPoint()))
            emit clicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PictureButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_area->setGeometry(rect());
}
