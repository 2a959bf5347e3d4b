#pragma once

#include "printing/labelstock.h"
#include "printing/length.h"
#include "design/sheetdesign.h"

#include <QString>
#include <array>

struct SheetLayout;

// A box's place as the sheet keeps it (table bqsz): its top from the top of
// the detail band and its left from the left margin, in whole twips.
struct BoxPosition {
    double top;
    double left;
};

// The sheet arranged on a label stock. In every label the first line stands
// at the inner margin from the label's top left corner and the seven lines
// follow at one even step, so the last line ends at the inner margin above
// the label's bottom edge.
struct StockArrangement {
    // The room left between a label's edges and its text.
    static constexpr Length InnerMargin = Length::fromMm(2);

    // Index 0 is Label1. Where the lines do not fit they stand as the rule
    // puts them all the same; a stock, font size or margin that is no use
    // leaves every box at its design place.
    std::array<BoxPosition, Sheet::BoxCount> positions;
    Length step;       // from one line's top to the next line's top
    Length lineHeight; // what one line takes: its box or its text, the taller
    // Why the lines do not fit the stock's labels (the text too large for a
    // label's height, a box wider than a label, no usable stock), in the
    // user's words; empty when every box and its text lie inside its label.
    QString fault;

    bool fits() const { return fault.isEmpty(); }
    // The layout with every box moved to its arranged place.
    void applyTo(SheetLayout& layout) const;
};

// The height a line of the sheet's text takes at `points`, as the painter
// measures it.
Length sheetLineHeight(double points);

// Arranges the 112 boxes on `stock` for a sheet printed with these margins
// (from the paper's left and top edges) and this font size in points.
StockArrangement arrangeOnStock(const LabelStock& stock, Length leftMargin, Length topMargin,
                                double fontSize);
