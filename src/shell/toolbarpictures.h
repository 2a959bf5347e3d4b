#pragma once

#include <QIcon>

// The main window's toolbar pictures, drawn by the program at whatever size
// the toolbar shows them.
namespace ToolbarPictures
{
// "基本资料": a card of the product list.
QIcon products();
// "打印设置": the sheet of sixteen labels with the marks the boxes are
// placed by.
QIcon printSettings();
// "退出系统": an open door and the way out.
QIcon exit();
// The button a toolbar or menu bar shows for what does not fit: chevrons
// pointing along it.
QIcon more(Qt::Orientation orientation);
} // namespace ToolbarPictures
