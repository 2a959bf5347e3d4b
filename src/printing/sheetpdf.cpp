#include "printing/sheetpdf.h"

#include "data/fonts.h"
#include "printing/sheetpainter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPainter>
#include <QPdfWriter>

SheetPdfResult writeSheetPdf(const SheetLayout& layout, QIODevice& out, const QPageSize& paper,
                             const PrinterCorrection& correction)
{
    QPdfWriter pdf(&out);
    pdf.setTitle(QStringLiteral("合格证"));
    pdf.setCreator(QStringLiteral("Tagmill"));
    pdf.setPageSize(paper);
    // The sheet's margins are its own (see SheetPage).
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&pdf))
        return {false, {}, {}};
    const SheetPage page = SheetPage::of(pdf);
    painter.setTransform(correction.deviceTransform(page));
    const SheetPaintResult painted = paintSheet(painter, page, layout);
    const bool ended = painter.end();
    return {ended, painted.outside, painted.cut};
}

void prepareSheetPdfFont(double pointSize)
{
    QBuffer nowhere;
    const QPdfWriter pdf(&nowhere);
    QFontMetricsF(Fonts::song(pointSize), &pdf).height();
}
