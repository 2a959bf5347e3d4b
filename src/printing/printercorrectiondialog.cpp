/*
 * Turns four ruler readings into a stored measurement and shows, while the user types, the
 * correction they give. The boxes are filled from the store, or with the printed values, and a
 * change in one of them runs through typed() and PrinterCorrection::fromMeasurement() to the
 * result text. The distances themselves are stored, not the computed factors, so the correction is
 * worked out again from them on reading. Until accept() has checked and saved them, nothing
 * outside the dialog changes.
 */
#include "printing/printercorrectiondialog.h"

#include "data/dberror.h"
#include "data/stocksettingsstore.h"
#include "shell/messagebox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace
{
QDoubleSpinBox* millimetres(const QString& name, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    // Wider than fault() allows: the longest accepted distance is 250 × 1.25 = 312.5 mm. A
    // misreading can so be typed and gets its reason shown, rather than being cut to the limit by
    // the box.
    box->setRange(0, 400);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" 毫米"));
    box->setMinimumWidth(110);
    return box;
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}
} // namespace

PrinterCorrectionDialog::PrinterCorrectionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("printerCorrection"));
    setWindowTitle(QStringLiteral("打印机校正"));

    using namespace AlignmentMarks;
    auto* intro = new QLabel(
        QStringLiteral("先用“打印校准页”把校准页印在普通纸上，再用尺量出下面四个距离（校准页上有说明）。"
                       "量得的值与印出的值相同就是不校正。"),
        this);
    intro->setWordWrap(true);

    m_firstLeft = millimetres(QStringLiteral("firstMarkLeft"), this);
    m_firstTop = millimetres(QStringLiteral("firstMarkTop"), this);
    m_across = millimetres(QStringLiteral("markAcross"), this);
    m_down = millimetres(QStringLiteral("markDown"), this);
    auto* form = new QFormLayout;
    const auto row = [&](const QString& what, Length printed, QDoubleSpinBox* box) {
        form->addRow(QStringLiteral("%1（印出为 %2 毫米）：").arg(what, number(printed.mm(), 0)), box);
    };
    row(QStringLiteral("点1 距纸的左边"), FirstLeft, m_firstLeft);
    row(QStringLiteral("点1 距纸的上边"), FirstTop, m_firstTop);
    row(QStringLiteral("点1 到点2（横向）"), Across, m_across);
    row(QStringLiteral("点1 到点3（纵向）"), Down, m_down);

    m_inPreviewAndPdf =
        new QCheckBox(QStringLiteral("预览和 PDF 也按校正画出（平时只校正打印到纸上的）"), this);
    m_inPreviewAndPdf->setObjectName(QStringLiteral("inPreviewAndPdf"));

    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("correctionResult"));
    m_result->setWordWrap(true);
    // Room for three lines is held from the start, because the text changes between one short
    // sentence and a long fault while the user types.
    m_result->setMinimumHeight(m_result->fontMetrics().height() * 3);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("saveCorrection"));
    save->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // ResetRole neither accepts nor rejects: the button fills in the printed values and leaves the
    // dialog open, to be saved or cancelled.
    QPushButton* none = buttons->addButton(QStringLiteral("不校正"), QDialogButtonBox::ResetRole);
    none->setObjectName(QStringLiteral("noCorrection"));
    none->setToolTip(QStringLiteral("填入印出的值：保存后打印不再校正"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterCorrectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrinterCorrectionDialog::reject);
    connect(none, &QPushButton::clicked, this, [this] { fill(AlignmentMeasurement::nominal()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_inPreviewAndPdf);
    layout->addWidget(m_result);
    layout->addWidget(buttons);

    AlignmentMeasurement measured = AlignmentMeasurement::nominal();
    skipOnDbError([&] {
        if (const std::optional<StoredMeasurement> stored = StockSettingsStore().measurement()) {
            measured = AlignmentMeasurement::fromStored(*stored);
            m_inPreviewAndPdf->setChecked(stored->inPreviewAndPdf);
        }
    });
    // Filled before the boxes are connected, so no result is worked out from a half-filled set.
    // For the same reason the first text needs the direct call below.
    fill(measured);
    for (QDoubleSpinBox* box : {m_firstLeft, m_firstTop, m_across, m_down})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PrinterCorrectionDialog::showCorrection);
    showCorrection();
}

AlignmentMeasurement PrinterCorrectionDialog::typed() const
{
    return {Length::fromMm(m_firstLeft->value()), Length::fromMm(m_firstTop->value()),
            Length::fromMm(m_across->value()), Length::fromMm(m_down->value())};
}

// setValue() rounds to the boxes' two decimals and keeps to their range, so typed() can give back
// slightly other numbers than were passed in.
void PrinterCorrectionDialog::fill(const AlignmentMeasurement& measured)
{
    m_firstLeft->setValue(measured.firstLeft.mm());
    m_firstTop->setValue(measured.firstTop.mm());
    m_across->setValue(measured.across.mm());
    m_down->setValue(measured.down.mm());
}

// Example: across 151 mm for the printed 150 and point 1 at 31 mm from the left. The printer
// scales by 1.00667 and shifts by 31 − 30.2 = 0.8 mm, so the text says 99.34% across and 0.79 mm
// to the left.
void PrinterCorrectionDialog::showCorrection()
{
    const AlignmentMeasurement measured = typed();
    const std::optional<PrinterCorrection> correction = PrinterCorrection::fromMeasurement(measured);
    // fromMeasurement() gives nothing exactly when fault() has a text, so the label is not left
    // empty here.
    if (!correction) {
        m_result->setStyleSheet(QStringLiteral("color: #b00000;"));
        m_result->setText(measured.fault());
        return;
    }
    // Takes back the red of an earlier fault.
    m_result->setStyleSheet(QString());
    if (correction->isIdentity()) {
        m_result->setText(QStringLiteral("量得的与印出的相同：打印时不校正。"));
        return;
    }
    const auto shift = [](Length by, const QString& forward, const QString& back) {
        return QStringLiteral("向%1移 %2 毫米")
            .arg(by < Length() ? back : forward, number(std::abs(by.mm()), 2));
    };
    // Scale first, then shift, as PrinterCorrection::map() applies them; the shift is measured on
    // the page already scaled.
    m_result->setText(QStringLiteral("打印时把整页横向缩放到 %1%、纵向 %2%，再%3、%4。")
                          .arg(number(correction->scaleAcross() * 100, 2),
                               number(correction->scaleDown() * 100, 2),
                               shift(correction->offsetAcross(), QStringLiteral("右"), QStringLiteral("左")),
                               shift(correction->offsetDown(), QStringLiteral("下"), QStringLiteral("上"))));
}

void PrinterCorrectionDialog::accept()
{
    const AlignmentMeasurement measured = typed();
    const QString fault = measured.fault();
    if (!fault.isEmpty()) {
        MessageBox::information(this, fault);
        return;
    }
    try {
        // The printed values are saved like others; read back, they make the identity correction.
        StockSettingsStore().saveMeasurement(measured.toStored(m_inPreviewAndPdf->isChecked()));
    } catch (const DbError& e) {
        MessageBox::error(this, e.number(), e.description() + QStringLiteral("\n\n校正没有保存。"));
        return;
    }
    // Reached after a successful save. It closes the dialog and emits accepted(), on which a
    // listener may read the store again, so the save has to come first.
    QDialog::accept();
}
