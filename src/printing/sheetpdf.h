#pragma once

#include "design/sheetdesign.h"
#include "printing/printercorrection.h"
#include "printing/sheetlayout.h"

#include <QPageSize>
#include <QStringList>
#include <functional>

class QIODevice;
class QPainter;
struct SheetPage;

// The sheet as a one-page PDF, drawn by the same painter as the preview and
// the printer, moved and scaled by the correction (none by default).
struct SheetPdfResult {
    bool written;
    QStringList labelsOutside; // labels the paper cuts
    QStringList labelsCut;     // labels with a text cut short
};
SheetPdfResult writeSheetPdf(const SheetLayout& layout, QIODevice& out,
                             const QPageSize& paper = QPageSize(QPageSize::A4),
                             const PrinterCorrection& correction = PrinterCorrection());

// One page written to `out` as a PDF titled `title`: no margins of the PDF's
// own (the page places itself, see SheetPage), drawn by `paint`, moved and
// scaled by the correction. False when it could not be written.
bool writePdfPage(QIODevice& out, const QString& title, const QPageSize& paper,
                  const PrinterCorrection& correction,
                  const std::function<void(QPainter&, const SheetPage&)>& paint);

// Finds and opens the sheet's font at `pointSize` as writeSheetPdf() will
// draw with it, which the first text drawn would otherwise do. It takes a
// moment; a caller may spend it on something else in another thread. The
// font stays ready for this thread only.
void prepareSheetPdfFont(double pointSize = Sheet::DeliveredFontSize);
