#pragma once

#include "printing/printercorrection.h"
#include "printing/sheetlayout.h"

#include <QPrintPreviewDialog>

class PrintQueue;
class QAction;
class QLabel;
class QPainter;
class QPrinter;

// The label sheet report (ActiveReport1): a print preview of the one page of
// sixteen labels, from which the user prints. One instance serves the whole
// run; each print lays the sheet out anew from the database and the queue.
class SheetReport : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    explicit SheetReport(PrintQueue& queue, QWidget* parent = nullptr);

    // A later "打 印": lays the sheet out anew and repaints the preview.
    void layOutAgain();

    // Captions the preview's print tool "打印".
    static void captionPrintTool(QPrintPreviewDialog& report);
    // The report's start: captions the print tool, then reads the sheet
    // settings, the box positions and the first sixteen queue rows, all as
    // stored now. What cannot be read is said under the page.
    void startReport();

    const SheetLayout& sheetLayout() const { return m_layout; }
    const PrinterSetting& printerSetting() const { return m_printerSetting; }
    // Whether a print goes onto paper: to a printer, not into the preview
    // or a PDF file. Paint with `painter` begun on `printer`.
    static bool printsOnPaper(const QPrinter& printer, const QPainter& painter);
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One of the preview's own tools, by its English text.
    QAction* toolAction(const char* text) const;
    void paint(QPrinter* printer);
    // Printing to a file that is the program's database is refused: the PDF
    // would replace every stored row. Says so and forgets the file name.
    bool refuseDatabaseAsOutput(QPrinter* printer);

    PrintQueue& m_queue;
    SheetLayout m_layout;
    PrinterSetting m_printerSetting;
    QLabel* m_readWarning;
    QLabel* m_fitWarning;
};
