#pragma once

#include "data/dberror.h"
#include "data/rowset.h"
#include "data/sheetsettingsstore.h"
#include "design/sheetdesign.h"

#include <QRectF>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

struct LabelStock;

// One box as it is printed: its rectangle in twips (left from the left page
// margin, top from the top of the detail band), its font size in points and
// its text.
struct SheetBox {
    Sheet::Rect rect;
    double fontSize;
    QString text;
};

// The sheet as one print lays it out: the four page margins in twips and the
// 112 boxes, index 0 being Label1.
struct SheetLayout {
    double topMargin;
    double bottomMargin;
    double leftMargin;
    double rightMargin;
    std::array<SheetBox, Sheet::BoxCount> boxes;
    // The outlines of the sixteen labels on the paper, in twips from its
    // top left, when the user has described the label stock.
    std::optional<std::array<QRectF, Sheet::LabelCount>> labelCells;

    // The sheet as designed: every box empty at its design place.
    static SheetLayout design();

    const SheetBox& box(int number) const { return boxes.at(number - 1); }
    void setLabelCells(const LabelStock& stock);
    // A box's rectangle on the paper, in twips from the paper's top left.
    QRectF pageRect(int number) const;
};

// A stored setting as the sheet uses it: settings are kept as
// single-precision numbers, and a text that reads as a number counts as that
// number. Null, other text and values out of range are no setting at all.
std::optional<double> storedSetting(const QVariant& value);

// The sheet from stored settings and positions, with the first sixteen
// labels' lines: line i of label k from value i-1 of labels[k-1]. Each
// setting stands alone: a missing row, a Null or a value that is not a
// number leaves just that setting at its design value. Two positions for one
// box: the first counts.
SheetLayout layoutSheet(const std::optional<StoredSheetSettings>& settings,
                        const QVector<StoredBoxPosition>& positions, const QVector<Row>& labels);

// The report's start step: reads the sheet settings and the box positions
// anew and lays the labels out. A setting that cannot be read keeps its
// design value; nothing here fails. When the stored settings or positions
// cannot be read at all (the file is gone), `unreadable` receives the
// failure, so that the sheet is not printed at the design margins without
// a word.
SheetLayout readSheetLayout(const QVector<Row>& labels, std::optional<DbError>* unreadable = nullptr);
