#pragma once

#include <QProxyStyle>

// The look of the desktop, with the program's own pictures where Qt's would
// be read from picture files: a menu bar and a toolbar each ask for their
// "more" button's picture as they are made, and reading it would make Qt
// look through all its image format plug-ins while the main window starts.
// Over Fusion it draws the main window's toolbar and the frames around
// panels and grids itself, pixel for pixel as Fusion does, only faster, and
// skips the grid cells' panels that Fusion would draw nothing for.
class ProgramStyle : public QProxyStyle
{
public:
    // Over the style the application has chosen.
    ProgramStyle();

    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    bool drawTopToolBar(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    bool drawFrame(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

    bool m_overFusion = false;
};
