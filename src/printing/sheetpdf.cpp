/*
 * Writes one page as a PDF: the writer is set up without margins, the correction becomes the
 * painter's transform, and a callback draws the content. For the sheet that callback is
 * paintSheet(), whose findings are handed on to the caller.
 */
#include "printing/sheetpdf.h"

#include "data/fonts.h"
#include "printing/sheetpainter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPainter>
#include <QPdfWriter>

bool writePdfPage(QIODevice& out, const QString& title, const QPageSize& paper,
                  const PrinterCorrection& correction,
                  const std::function<void(QPainter&, const SheetPage&)>& paint)
{
    QPdfWriter pdf(&out);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Tagmill"));
    pdf.setPageSize(paper);
    // The page's margins are its own (see SheetPage).
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    const SheetPage page = SheetPage::of(pdf);
    painter.setTransform(correction.deviceTransform(page));
    paint(painter, page);
    return painter.end();
}

SheetPdfResult writeSheetPdf(const SheetLayout& layout, QIODevice& out, const QPageSize& paper,
                             const PrinterCorrection& correction)
{
    SheetPaintResult painted;
    // The callback runs before writePdfPage() returns, so `painted` is filled by then. If the
    // painter cannot begin, it stays empty.
    const bool written = writePdfPage(
        out, QStringLiteral("合格证"), paper, correction,
        [&](QPainter& painter, const SheetPage& page) { painted = paintSheet(painter, page, layout); });
    return {written, painted.outside, painted.cut};
}

void prepareSheetPdfFont(double pointSize)
{
    QBuffer nowhere;
    const QPdfWriter pdf(&nowhere);
    // Asking for the height makes Qt load the font for the PDF's resolution. No painter is begun,
    // so no page is drawn.
    QFontMetricsF(Fonts::song(pointSize), &pdf).height();
}
