#pragma once

#include "printing/sheetlayout.h"

#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QVector>

class QFontMetricsF;
class QPagedPaintDevice;
class QPainter;

// Where the sheet is drawn. Lengths are twips from the paper's top left
// corner. The sheet brings its own margins: a printer set to full page or a
// PDF writer without margins has its origin at the paper's corner, so every
// box lands to the twip instead of on margins rounded to whole points.
struct SheetPage {
    double dotsPerInchX;
    double dotsPerInchY;
    QPointF originTwips;   // where the device's origin lies on the paper
    QRectF printableTwips; // the part of the paper the device prints on

    static SheetPage of(const QPagedPaintDevice& device);
};

// What a sheet's painting could not show whole. Labels are named as the
// user knows them ("标签D4").
struct SheetPaintResult {
    QStringList outside;   // labels whose text reaches beyond the printable paper
    QStringList cut;       // labels with a text cut at its box's edge, or past the label
    QVector<int> cutBoxes; // the boxes of those texts, 1 … 112
};

// Draws each box's text on one line in 宋体 at the box's font size, its top
// left at the box's top left. A text longer than its box is cut after the
// last whole character that fits, so that it never runs into the next
// label; such a text, and one that runs past its label's outline on the
// stock, is never cut silently: the result names it.
SheetPaintResult paintSheet(QPainter& painter, const SheetPage& page, const SheetLayout& layout);

// The longest beginning of `text` that ends at a character boundary and is
// at most `width` wide.
QString fittingText(const QFontMetricsF& metrics, const QString& text, double width);
