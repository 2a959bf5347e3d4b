#pragma once

#include <QString>

class QAbstractItemModel;
class QTableView;
class QWidget;

// A grid as every window shows one: its rows picked whole, one at a time,
// columns sharing the width, rows as high as the font needs. Cells are not
// edited until the window allows it.
QTableView* makeGridView(const QString& objectName, QAbstractItemModel* model, QWidget* parent);
