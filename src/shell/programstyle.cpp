#include "shell/programstyle.h"

#include "shell/toolbarpictures.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionToolBar>
#include <QStyleOptionViewItem>

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
    m_overFusion = baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

QIcon ProgramStyle::standardIcon(StandardPixmap picture, const QStyleOption* option,
                                 const QWidget* widget) const
{
    switch (picture) {
    case SP_ToolBarHorizontalExtensionButton:
        return ToolbarPictures::more(Qt::Horizontal);
    case SP_ToolBarVerticalExtensionButton:
        return ToolbarPictures::more(Qt::Vertical);
    default:
        return QProxyStyle::standardIcon(picture, option, widget);
    }
}

void ProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (element == CE_ToolBar && drawTopToolBar(option, painter, widget))
        return;
    QProxyStyle::drawControl(element, option, painter, widget);
}

// A toolbar across the top of a main window, drawn as Fusion draws it: a
// soft gradient, a light line above it and, below, a light line under a dark
// one (a dark one alone where more toolbars follow). Fusion draws the lines
// with drawLine, and Qt blends a line as wide as the window pixel by pixel,
// handing the pixels to its thread pool in dozens of pieces: on two cores
// that is more than half a millisecond of every paint of the toolbar, the
// main window's first one included. Filled as rectangles one pixel high, the
// lines are the same pixels, blended at once.
bool ProgramStyle::drawTopToolBar(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option);
    // Fusion's lines are one pixel of the device high: on a screen that
    // scales the windows, Fusion draws them.
    if (!m_overFusion || !bar || bar->toolBarArea != Qt::TopToolBarArea || !(bar->state & State_Horizontal) ||
        !widget || !qobject_cast<const QMainWindow*>(widget->parentWidget()) ||
        painter->deviceTransform().type() > QTransform::TxTranslate)
        return false;
    // Fusion's shades for the lines around toolbars and menu bars.
    static const QColor light(255, 255, 255, 90);
    static const QColor dark(0, 0, 0, 60);
    const QRect& r = bar->rect;
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, bar->palette.window().color().lighter(104));
    gradient.setColorAt(1, bar->palette.window().color());
    painter->fillRect(r, gradient);
    const auto line = [painter, &r](int y, const QColor& color) {
        painter->fillRect(QRect(r.left(), y, r.width(), 1), color);
    };
    if (bar->positionOfLine == QStyleOptionToolBar::End ||
        bar->positionOfLine == QStyleOptionToolBar::OnlyOne) {
        line(r.bottom(), light);
        line(r.bottom() - 1, dark);
    } else {
        line(r.bottom(), dark);
    }
    line(r.top(), light);
    return true;
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (element == PE_Frame && drawFrame(option, painter, widget))
        return;
    // A cell's panel that is neither picked nor given a background of its
    // own: Fusion draws nothing for it, after working out the colours of
    // its outlines, some 1,700 instructions for every cell of every paint.
    if (element == PE_PanelItemViewItem && m_overFusion) {
        const auto* cell = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (cell && !(cell->state & State_Selected) && cell->backgroundBrush.style() == Qt::NoBrush)
            return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// A panel's or grid's frame, drawn as Fusion draws it: a line one pixel
// wide around the rectangle, a shade lighter than Fusion's outline. Fusion
// draws it as a rectangle's outline, which Qt blends pixel by pixel; four
// rectangles one pixel high or wide are the same pixels, filled at once.
bool ProgramStyle::drawFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRect& r = option->rect;
    // Fusion's line is one pixel of the device wide: on a screen that scales
    // the windows, and for a window's brush of a picture, Fusion draws it.
    if (!m_overFusion || r.width() < 2 || r.height() < 2 ||
        option->palette.window().style() == Qt::TexturePattern ||
        painter->deviceTransform().type() > QTransform::TxTranslate ||
        (widget && widget->inherits("QComboBoxPrivateContainer")))
        return false;
    const QColor colour = option->palette.window().color().darker(140).lighter(108);
    painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    painter->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), colour);
    painter->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), colour);
    return true;
}
