#pragma once

#include <QHeaderView>
#include <QString>

class QAbstractItemModel;
class QTableView;
class QWidget;

// A grid's header, its sections measured in the grid's own font. Qt's
// header measures every section in bold, for the one it may highlight:
// that loads the bold face of the program's Chinese font, which costs the
// first window more than the rest of its grid. The highlighted section,
// once the user picks a row, fits all the same within the section's margins.
class GridHeader : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

// A table view with grid headers across and down.
QTableView* makeTableView(const QString& objectName, QWidget* parent);

// A grid as every window shows one: its rows picked whole, one at a time,
// columns sharing the width, rows as high as the font needs. Cells are not
// edited until the window allows it.
QTableView* makeGridView(const QString& objectName, QAbstractItemModel* model, QWidget* parent);
