#include "shell/gridview.h"

#include "shell/griddelegate.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <utility>

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QVariant hint = model()->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
    if (hint.isValid())
        return hint.toSize();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    option.fontMetrics = font.canConvert<QFont>() ? QFontMetrics(font.value<QFont>()) : fontMetrics();
    option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    if (isSortIndicatorShown())
        option.sortIndicator = QStyleOptionHeader::SortDown;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}

GridTableView::GridTableView(QWidget* parent) : QTableView(parent)
{
    setGridStyle(Qt::NoPen);
}

// The lines Qt draws over the cells, in the same places: along the bottom
// of each row shown and the far edge of each column shown, within each
// rectangle repainted and no further than the rows and columns reach; and
// along the top and the near edge where the style asks for them with the
// header hidden. The program's grids have no cells spanning others.
void GridTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const QHeaderView* across = horizontalHeader();
    const QHeaderView* down = verticalHeader();
    if (!showGrid() || across->count() == 0 || down->count() == 0 || !itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor colour = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool leftAndTopToo = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
    const bool rightToLeft = isRightToLeft();
    const int lastX = across->length() - across->offset() - (rightToLeft ? 0 : 1);
    const int lastY = down->length() - down->offset() - 1;
    QPainter painter(viewport());
    const bool plainPixels = painter.deviceTransform().type() <= QTransform::TxTranslate;
    painter.setPen(QPen(colour, 1));
    for (QRect area : event->region()) {
        area.setBottom(qMin(area.bottom(), lastY));
        if (rightToLeft)
            area.setLeft(qMax(area.left(), viewport()->width() - lastX));
        else
            area.setRight(qMin(area.right(), lastX));
        if (!area.isValid())
            continue;
        int left = across->visualIndexAt(area.left());
        int right = across->visualIndexAt(area.right());
        if (rightToLeft)
            std::swap(left, right);
        if (left == -1)
            left = 0;
        if (right == -1)
            right = across->count() - 1;
        int bottom = down->visualIndexAt(area.bottom());
        if (bottom == -1)
            bottom = down->count() - 1;
        const int top = down->visualIndexAt(area.top());
        if (top == -1 || top > bottom)
            continue;
        while (down->isSectionHidden(down->logicalIndex(bottom)))
            --bottom;
        // A line from one end to the other, as Qt draws it: between the
        // cells a line from a point to itself draws nothing, the top and near
        // lines draw the point. Where the windows are scaled the lines are
        // Qt's own, as wide as its pen draws them there.
        const auto line = [&](QPoint from, QPoint to, bool betweenCells) {
            if (!plainPixels) {
                if (betweenCells)
                    painter.drawLine(QLineF(from, to).translated(0.5, 0.5));
                else
                    painter.drawLine(from, to);
            } else if (from != to || !betweenCells) {
                painter.fillRect(QRect(from, to), colour);
            }
        };
        const auto across1 = [&](int y, bool betweenCells = true) {
            line({area.left(), y}, {area.right(), y}, betweenCells);
        };
        const auto down1 = [&](int x, bool betweenCells = true) {
            line({x, area.top()}, {x, area.bottom()}, betweenCells);
        };
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = down->logicalIndex(visual);
            if (!down->isSectionHidden(row))
                across1(rowViewportPosition(row) + rowHeight(row) - 1);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int column = across->logicalIndex(visual);
            if (!across->isSectionHidden(column))
                down1(columnViewportPosition(column) + (rightToLeft ? 0 : columnWidth(column) - 1));
        }
        if (leftAndTopToo && across->isHidden()) {
            const int row = down->logicalIndex(top);
            if (!down->isSectionHidden(row) && rowViewportPosition(row) == area.top())
                across1(area.top(), false);
        }
        if (leftAndTopToo && down->isHidden()) {
            const int column = across->logicalIndex(left);
            if (!across->isSectionHidden(column)) {
                // Qt takes the width of the column at the visual index here,
                // as if it were the logical one; so does this.
                const int x = columnViewportPosition(column) + (rightToLeft ? columnWidth(left) - 1 : 0);
                if (x == (rightToLeft ? area.right() : area.left()))
                    down1(x, false);
            }
        }
    }
}

QTableView* makeTableView(const QString& objectName, QWidget* parent)
{
    auto* view = new GridTableView(parent);
    view->setObjectName(objectName);
    view->setItemDelegate(new GridDelegate(view));
    for (Qt::Orientation across : {Qt::Horizontal, Qt::Vertical}) {
        auto* header = new GridHeader(across, view);
        header->setHighlightSections(true);
        if (across == Qt::Horizontal)
            view->setHorizontalHeader(header);
        else
            view->setVerticalHeader(header);
    }
    return view;
}

QTableView* makeGridView(const QString& objectName, QAbstractItemModel* model, QWidget* parent)
{
    auto* view = makeTableView(objectName, parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    return view;
}
