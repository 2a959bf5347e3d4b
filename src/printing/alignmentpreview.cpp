/*
 * Shows the alignment page in a print preview dialog. The constructor sets up the dialog's printer
 * and connects paintRequested to paint, which draws the page from the dialog's own copies of the
 * stock and layout.
 */
#include "printing/alignmentpreview.h"

#include "printing/alignmentpage.h"
#include "printing/sheetpainter.h"
#include "printing/sheetreport.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

namespace
{
// As the sheet prints, so that the page and the sheet agree to the dot.
constexpr int PrinterResolution = 1200;
} // namespace

AlignmentPreview::AlignmentPreview(const LabelStock& stock, const SheetLayout& layout, QWidget* parent)
    : QPrintPreviewDialog(parent), m_stock(stock), m_layout(layout)
{
    setObjectName(QStringLiteral("alignmentPreview"));
    setWindowTitle(QStringLiteral("打印校准页"));
    // The dialog deletes itself when closed, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    printer()->setFullPage(true);
    printer()->setResolution(PrinterResolution);
    printer()->setDocName(QStringLiteral("校准页"));
    SheetReport::captionPrintTool(*this);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &AlignmentPreview::paint);
}

QSize AlignmentPreview::sizeHint() const
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // On a screen with 1920 × 1040 available, the 90% limit gives 900 × 936.
    return QSize(900, 1000).boundedTo(screen.size() * 0.9);
}

void AlignmentPreview::paint(QPrinter* printer)
{
    QPainter painter(printer);
    paintAlignmentPage(painter, SheetPage::of(*printer), m_stock, m_layout);
}
