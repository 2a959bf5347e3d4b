#pragma once

#include "printing/printercorrection.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;

// "打印机校正": the user types what they measured with a ruler on the
// alignment page, sees the correction it makes, and stores it. The values
// as printed take the correction off.
class PrinterCorrectionDialog : public QDialog
{
    Q_OBJECT
public:
    // Shows the stored measurement, or the values as printed when none is
    // stored.
    explicit PrinterCorrectionDialog(QWidget* parent = nullptr);

    // Stores the measurement and closes; one that cannot be a measurement
    // of the alignment page is refused with the reason and nothing stored.
    void accept() override;

private:
    AlignmentMeasurement typed() const;
    void fill(const AlignmentMeasurement& measured);
    void showCorrection();

    QDoubleSpinBox* m_firstLeft;
    QDoubleSpinBox* m_firstTop;
    QDoubleSpinBox* m_across;
    QDoubleSpinBox* m_down;
    QCheckBox* m_inPreviewAndPdf;
    QLabel* m_result;
};
