#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Shows a widget's text in `color`, through its palette: a style sheet
// would do the same at the cost of restyling the widget.
inline void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}
