/*
 * Works out where a text box of the label sheet stands by design. A box number is split by plain
 * arithmetic into a label and a line, and the label into a column and a row; these pick the left
 * and width from one table and the top and height from two others.
 */
#include "design/sheetdesign.h"

#include <array>

namespace
{
struct ColumnDesign {
    double left;
    double width;
};

// All seven boxes of a label share its column's left and width.
constexpr std::array<ColumnDesign, Sheet::Columns> columnDesign{{
    {567, 2126},
    {2835, 2409},
    {5244, 2268},
    {7795, 2126},
}};

// The line tops and heights differ from row to row of labels.
constexpr std::array<std::array<double, Sheet::LinesPerLabel>, Sheet::Rows> rowTops{{
    {142, 567, 992, 1417, 1843, 2268, 2693},
    {3260, 3685, 4110, 4535, 4961, 5386, 5811},
    {6520, 6803, 7228, 7512, 7937, 8220, 8504},
    {9921, 10488, 11055, 11622, 12047, 12614, 13039},
}};
// Indexed exactly like rowTops, so a change to one table usually needs the matching entry here.
constexpr std::array<std::array<double, Sheet::LinesPerLabel>, Sheet::Rows> rowHeights{{
    {283, 283, 284, 284, 283, 283, 283},
    {283, 284, 284, 284, 283, 283, 283},
    {283, 284, 284, 283, 283, 284, 283},
    {284, 284, 284, 284, 284, 284, 284},
}};
} // namespace

namespace Sheet
{

int labelOfBox(int box)
{
    return (box - 1) / LinesPerLabel + 1;
}

int lineOfBox(int box)
{
    return (box - 1) % LinesPerLabel + 1;
}

int boxOf(int label, int line)
{
    return LinesPerLabel * (label - 1) + line;
}

int labelColumn(int label)
{
    return (label - 1) % Columns;
}

int labelRow(int label)
{
    return (label - 1) / Columns + 1;
}

Rect designBox(int box)
{
    const int label = labelOfBox(box);
    const int line = lineOfBox(box) - 1;
    const ColumnDesign& column = columnDesign.at(labelColumn(label));
    const int row = labelRow(label) - 1;
    return {column.left, rowTops.at(row).at(line), column.width, rowHeights.at(row).at(line)};
}

QString boxName(int box)
{
    return QStringLiteral("Label%1").arg(box);
}

QString labelName(int label)
{
    return QStringLiteral("标签") + QChar(u'A' + labelColumn(label)) + QString::number(labelRow(label));
}

} // namespace Sheet
