#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

// The program's picture: a sheet of sixteen labels, four across and four
// down. The same drawing makes the icon of the menu entry, of the windows
// and of the about box.
namespace ProgramIcon
{
// The name of the icon and of the menu entry as installed.
inline const QString Name = QStringLiteral(TAGMILL_APP_ID);

// The sizes the picture is drawn for, in pixels, each on whole pixels.
QList<int> sizes();
// The picture, size x size pixels; sizes between the drawn ones are scaled
// from the next larger one.
QImage picture(int size);
// The picture at every size, each drawn when first shown, for the windows.
QIcon icon();
} // namespace ProgramIcon
