#pragma once

#include <QAbstractItemView>

// The row a grid's row operations act on: the current row, and the first
// row when the user has not picked one.
inline int currentRowOf(const QAbstractItemView* view)
{
    const QModelIndex index = view->currentIndex();
    return index.isValid() ? index.row() : 0;
}
