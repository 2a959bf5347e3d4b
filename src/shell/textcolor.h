#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Shows a widget's text in `color` (and bold where asked), through its
// palette and font: a style sheet would do the same at the cost of
// restyling the widget.
inline void setTextColor(QWidget* widget, const QColor& color, bool bold = false)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
    if (bold) {
        QFont font = widget->font();
        font.setBold(true);
        widget->setFont(font);
    }
}
