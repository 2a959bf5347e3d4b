#pragma once

#include <QHeaderView>
#include <QString>
#include <QTableView>

class QAbstractItemModel;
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

// A table view that draws its grid's lines as rectangles one pixel high or
// wide: the pixels Qt draws, in a fraction of the time. Qt 6.4 blends a
// line pixel by pixel: a quarter of the instructions of painting the main
// window's grid. The lines are solid, in the style's grid colour. Qt's own
// paint draws them with no pen, so gridStyle() is Qt::NoPen. Where the
// windows are scaled the lines are drawn as Qt draws them.
class GridTableView : public QTableView
{
public:
    explicit GridTableView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A table view with grid headers across and down.
QTableView* makeTableView(const QString& objectName, QWidget* parent);

// A grid as every window shows one: its rows picked whole, one at a time,
// columns sharing the width, rows as high as the font needs. Cells are not
// edited until the window allows it.
QTableView* makeGridView(const QString& objectName, QAbstractItemModel* model, QWidget* parent);
