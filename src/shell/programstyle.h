#pragma once

#include <QProxyStyle>

// The look of the desktop, with the program's own pictures where Qt's would
// be read from picture files: a menu bar and a toolbar each ask for their
// "more" button's picture as they are made, and reading it would make Qt
// look through all its image format plug-ins while the main window starts.
// Over Fusion it draws the main window's toolbar itself, pixel for pixel as
// Fusion does, only faster.
class ProgramStyle : public QProxyStyle
{
public:
    // Over the style the application has chosen.
    ProgramStyle();

    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    bool drawTopToolBar(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

    bool m_overFusion = false;
};
