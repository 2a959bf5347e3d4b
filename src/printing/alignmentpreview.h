#pragma once

#include "printing/labelstock.h"
#include "printing/sheetlayout.h"

#include <QPrintPreviewDialog>

class QPrinter;

// "打印校准页": the alignment page in a print preview, from which the user
// prints it. It is always drawn without the printer correction: what the
// user measures on it must be what the printer does on its own.
class AlignmentPreview : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    AlignmentPreview(const LabelStock& stock, const SheetLayout& layout, QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    void paint(QPrinter* printer);

    LabelStock m_stock;
    SheetLayout m_layout;
};
