#pragma once

#include "printing/sheetlayout.h"

#include <QPointF>
#include <QRectF>
#include <QStringList>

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

// Draws each box's text on one line in 宋体 at the box's font size, its top
// left at the box's top left; a text longer than its box is cut at the box's
// right edge, so that it never runs into the next label. Returns the labels
// ("标签D4") whose text reaches beyond the printable part of the paper: the
// paper cuts them.
QStringList paintSheet(QPainter& painter, const SheetPage& page, const SheetLayout& layout);
