#include "printing/printercorrection.h"

#include "data/dberror.h"
#include "printing/labelstock.h"
#include "printing/sheetpainter.h"

#include <QLocale>
#include <cmath>

namespace
{
// A printer's own scale error is a fraction of a percent; a distance off by
// more than this is a misreading, or a printer told to shrink the page.
constexpr double LeastScale = 0.8;
constexpr double MostScale = 1.25;

// Millimetres typed by the user and kept in the database come back with a
// little rounding noise.
constexpr Length Noise = Length::fromMm(1e-9);

QString mm(Length length)
{
    return QLocale::c().toString(length.mm(), 'g', 6);
}

bool near(Length a, Length b)
{
    return a - b <= Noise && b - a <= Noise;
}

QString distanceFault(const QString& direction, Length measured, Length printed)
{
    const double scale = measured / printed;
    if (scale >= LeastScale && scale <= MostScale)
        return {};
    return QStringLiteral("量得的%1距离 %2 毫米与印出的 %3 毫米相差太多，应在 %4 到 %5 毫米之间。"
                          "请看打印时是否选了缩放，再重量一次。")
        .arg(direction, mm(measured), mm(printed), mm(printed * LeastScale), mm(printed * MostScale));
}
} // namespace

AlignmentMeasurement AlignmentMeasurement::nominal()
{
    return {AlignmentMarks::FirstLeft, AlignmentMarks::FirstTop, AlignmentMarks::Across,
            AlignmentMarks::Down};
}

QString AlignmentMeasurement::fault() const
{
    for (Length length : {firstLeft, firstTop, across, down})
        if (!std::isfinite(length.twips()))
            return QStringLiteral("量得的距离须是数字。");
    if (firstLeft <= Length() || firstLeft >= StockPaper::Width || firstTop <= Length() ||
        firstTop >= StockPaper::Height)
        return QStringLiteral("第一个校准点须在纸上：距纸的左边 0 到 %1 毫米，距上边 0 到 %2 毫米。")
            .arg(mm(StockPaper::Width), mm(StockPaper::Height));
    const QString acrossFault = distanceFault(QStringLiteral("横向"), across, AlignmentMarks::Across);
    if (!acrossFault.isEmpty())
        return acrossFault;
    return distanceFault(QStringLiteral("纵向"), down, AlignmentMarks::Down);
}

StoredMeasurement AlignmentMeasurement::toStored(bool inPreviewAndPdf) const
{
    return {firstLeft.mm(), firstTop.mm(), across.mm(), down.mm(), inPreviewAndPdf};
}

AlignmentMeasurement AlignmentMeasurement::fromStored(const StoredMeasurement& stored)
{
    return {Length::fromMm(stored.firstMarkLeft), Length::fromMm(stored.firstMarkTop),
            Length::fromMm(stored.across), Length::fromMm(stored.down)};
}

std::optional<PrinterCorrection> PrinterCorrection::fromMeasurement(const AlignmentMeasurement& measured)
{
    if (!measured.fault().isEmpty())
        return std::nullopt;
    const AlignmentMeasurement nominal = AlignmentMeasurement::nominal();
    PrinterCorrection correction;
    if (near(measured.firstLeft, nominal.firstLeft) && near(measured.firstTop, nominal.firstTop) &&
        near(measured.across, nominal.across) && near(measured.down, nominal.down))
        return correction;

    // The printer: p ↦ offset + scale · p, found from the first mark and the
    // two distances.
    const double printerScaleAcross = measured.across / nominal.across;
    const double printerScaleDown = measured.down / nominal.down;
    const Length printerOffsetAcross = measured.firstLeft - nominal.firstLeft * printerScaleAcross;
    const Length printerOffsetDown = measured.firstTop - nominal.firstTop * printerScaleDown;
    // Its inverse.
    correction.m_scaleAcross = 1 / printerScaleAcross;
    correction.m_scaleDown = 1 / printerScaleDown;
    correction.m_offsetAcross = -printerOffsetAcross / printerScaleAcross;
    correction.m_offsetDown = -printerOffsetDown / printerScaleDown;
    return correction;
}

bool PrinterCorrection::isIdentity() const
{
    return m_scaleAcross == 1 && m_scaleDown == 1 && m_offsetAcross == Length() && m_offsetDown == Length();
}

QPointF PrinterCorrection::map(const QPointF& paperTwips) const
{
    return {paperTwips.x() * m_scaleAcross + m_offsetAcross.twips(),
            paperTwips.y() * m_scaleDown + m_offsetDown.twips()};
}

QTransform PrinterCorrection::paperTransform() const
{
    return {m_scaleAcross, 0, 0, m_scaleDown, m_offsetAcross.twips(), m_offsetDown.twips()};
}

QTransform PrinterCorrection::deviceTransform(const SheetPage& page) const
{
    // A device point d is the paper point origin + d / k, k being the
    // device's dots per twip. Corrected and taken back to the device:
    // d' = scale · d + (scale · origin + offset − origin) · k.
    const double kx = page.dotsPerInchX / Length::TwipsPerInch;
    const double ky = page.dotsPerInchY / Length::TwipsPerInch;
    const QPointF origin = page.originTwips;
    return {m_scaleAcross,
            0,
            0,
            m_scaleDown,
            (m_scaleAcross * origin.x() + m_offsetAcross.twips() - origin.x()) * kx,
            (m_scaleDown * origin.y() + m_offsetDown.twips() - origin.y()) * ky};
}

PrinterSetting PrinterSetting::read()
{
    PrinterSetting setting;
    skipOnDbError([&] {
        const std::optional<StoredMeasurement> stored = StockSettingsStore().measurement();
        if (!stored)
            return;
        if (const auto correction =
                PrinterCorrection::fromMeasurement(AlignmentMeasurement::fromStored(*stored)))
            setting = {*correction, stored->inPreviewAndPdf};
    });
    return setting;
}
