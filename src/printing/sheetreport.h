#pragma once

#include "printing/sheetlayout.h"

#include <QPrintPreviewDialog>

class PrintQueue;
class QLabel;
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
    QSize sizeHint() const override;

private:
    void paint(QPrinter* printer);
    // Printing to a file that is the program's database is refused: the PDF
    // would replace every stored row. Says so and forgets the file name.
    bool refuseDatabaseAsOutput(QPrinter* printer);

    PrintQueue& m_queue;
    SheetLayout m_layout;
    QLabel* m_readWarning;
    QLabel* m_fitWarning;
};
