#pragma once

#include "printing/sheetlayout.h"

#include <QPageSize>
#include <QStringList>

class QIODevice;

// The sheet as a one-page PDF, drawn by the same painter as the preview and
// the printer.
struct SheetPdfResult {
    bool written;
    QStringList labelsOutside; // labels the paper cuts
};
SheetPdfResult writeSheetPdf(const SheetLayout& layout, QIODevice& out,
                             const QPageSize& paper = QPageSize(QPageSize::A4));
