#include "shell/programstyle.h"

#include "shell/toolbarpictures.h"

#include <QApplication>
#include <QStyleFactory>

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
}

QIcon ProgramStyle::standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const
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
