#pragma once

#include "printing/labelstock.h"
#include "printing/printercorrection.h"

#include <QPageSize>

class QIODevice;
class QPainter;
struct SheetLayout;
struct SheetPage;

// The alignment page, held against the label stock to the light: the
// stock's label outlines, every box's frame and name where the sheet puts
// it, millimetre rulers along the top and left edges (their baselines a
// little inside the paper, where every printer still prints), and three
// marks: the first at AlignmentMarks::FirstLeft/FirstTop from the paper's
// top left, one AlignmentMarks::Across to its right and one
// AlignmentMarks::Down below it. Measured with a ruler on a page printed
// without correction, the marks give the printer correction.
//
// Draws on the painter's device as it is set up, so a correction set as
// the painter's transform moves the whole page.
void paintAlignmentPage(QPainter& painter, const SheetPage& page, const LabelStock& stock,
                        const SheetLayout& layout);

// The alignment page as a one-page PDF, with the correction applied (none
// by default).
bool writeAlignmentPdf(const LabelStock& stock, const SheetLayout& layout, QIODevice& out,
                       const PrinterCorrection& correction = PrinterCorrection(),
                       const QPageSize& paper = QPageSize(QPageSize::A4));
