/*
 * Describes a sheet of labels by size, pitch and first corner, and works out from these where a
 * label lies and whether the sheet fits the paper. Millimetre figures, from the presets or from
 * storage, enter through inMm and are held as Length. Building a stock checks nothing; fault() has
 * to be asked.
 */
#include "printing/labelstock.h"

#include "design/sheetdesign.h"

#include <QLocale>
#include <cmath>

namespace
{
// Lengths typed in millimetres come back from twips with a little rounding
// noise: they count as equal within a thousandth of a millimetre.
constexpr Length Tolerance = Length::fromMm(0.001);

// Six significant digits hide the rounding noise of the trip through twips, and the C locale keeps
// the decimal point a dot.
QString mm(Length length)
{
    return QLocale::c().toString(length.mm(), 'g', 6);
}

bool finite(Length length)
{
    return std::isfinite(length.twips());
}
} // namespace

const QString LabelStock::CustomName = QStringLiteral("自定义");

// The list is built on the first call and lives on, so the reference stays valid. In the second
// stock the labels end at 4.5 + 3 × 51 + 48 = 205.5 mm, leaving 4.5 mm on the right as on the
// left.
const QVector<LabelStock>& LabelStock::presets()
{
    // Edge to edge: A4 cut into sixteen equal labels. The other two leave a
    // gap between the labels and a border round them, centred on the paper.
    static const QVector<LabelStock> stocks{
        LabelStock::inMm(QStringLiteral("A4 4×4 无边距 52.5×74.25 毫米"), 52.5, 74.25, 52.5, 74.25, 0, 0),
        LabelStock::inMm(QStringLiteral("A4 4×4 有间隔 48×70 毫米"), 48, 70, 51, 73, 4.5, 4),
        LabelStock::inMm(QStringLiteral("A4 4×4 宽页边 46×66 毫米"), 46, 66, 48, 68, 10, 13.5),
    };
    return stocks;
}

std::optional<LabelStock> LabelStock::preset(const QString& name)
{
    for (const LabelStock& stock : presets())
        if (stock.name == name)
            return stock;
    return std::nullopt;
}

QRectF LabelStock::cellRect(int label) const
{
    // The column is used as a count from zero, the row as one from one. On the 48×70 stock, column
    // 1 and row 2 give left 4.5 + 51 = 55.5 mm and top 4 + 73 = 77 mm.
    const Length left = firstLeft + pitchAcross * Sheet::labelColumn(label);
    const Length top = firstTop + pitchDown * (Sheet::labelRow(label) - 1);
    return {left.twips(), top.twips(), labelWidth.twips(), labelHeight.twips()};
}

QString LabelStock::fault() const
{
    // This check must come first: comparisons with a NaN are false, so one would slip through the
    // tests below. Only the first fault found is reported.
    for (Length length : {labelWidth, labelHeight, pitchAcross, pitchDown, firstLeft, firstTop})
        if (!finite(length))
            return QStringLiteral("标签纸的尺寸须是数字。");
    if (labelWidth <= Length() || labelHeight <= Length())
        return QStringLiteral("标签的宽和高须大于 0 毫米。");
    if (pitchAcross < labelWidth - Tolerance)
        return QStringLiteral("横向间距（从一张标签的左边到右边一张的左边）%1 毫米小于标签宽 %2 毫米，"
                              "标签会叠在一起。")
            .arg(mm(pitchAcross), mm(labelWidth));
    if (pitchDown < labelHeight - Tolerance)
        return QStringLiteral("纵向间距（从一张标签的上边到下边一张的上边）%1 毫米小于标签高 %2 毫米，"
                              "标签会叠在一起。")
            .arg(mm(pitchDown), mm(labelHeight));
    if (firstLeft < -Tolerance || firstTop < -Tolerance)
        return QStringLiteral("第一张标签的左上角须在纸上（距纸的左边和上边不小于 0 毫米）。");
    // The last label starts three pitches after the first. With 10 mm left, pitch 51 and width 48
    // it ends at 211 mm, off the 210 mm paper.
    const Length right = firstLeft + pitchAcross * (Sheet::Columns - 1) + labelWidth;
    const Length bottom = firstTop + pitchDown * (Sheet::Rows - 1) + labelHeight;
    if (right > StockPaper::Width + Tolerance || bottom > StockPaper::Height + Tolerance)
        return QStringLiteral("十六张标签伸出了 A4 纸（%1×%2 毫米）：右边到 %3 毫米，下边到 %4 毫米。")
            .arg(mm(StockPaper::Width), mm(StockPaper::Height), mm(right), mm(bottom));
    return {};
}

bool LabelStock::sameLabels(const LabelStock& other) const
{
    // The difference is signed, so it is tested both ways round.
    const auto near = [](Length a, Length b) { return a - b <= Tolerance && b - a <= Tolerance; };
    return near(labelWidth, other.labelWidth) && near(labelHeight, other.labelHeight) &&
           near(pitchAcross, other.pitchAcross) && near(pitchDown, other.pitchDown) &&
           near(firstLeft, other.firstLeft) && near(firstTop, other.firstTop);
}

StoredStock LabelStock::toStored() const
{
    return {name,           labelWidth.mm(), labelHeight.mm(), pitchAcross.mm(),
            pitchDown.mm(), firstLeft.mm(),  firstTop.mm()};
}

LabelStock LabelStock::fromStored(const StoredStock& stored)
{
    return LabelStock::inMm(stored.name, stored.labelWidth, stored.labelHeight, stored.pitchAcross,
                            stored.pitchDown, stored.firstLeft, stored.firstTop);
}

LabelStock LabelStock::inMm(const QString& name, double labelWidth, double labelHeight, double pitchAcross,
                            double pitchDown, double firstLeft, double firstTop)
{
    // The values follow the order in which the fields are declared; the compiler would not notice
    // two lengths swapped.
    return {name,
            Length::fromMm(labelWidth),
            Length::fromMm(labelHeight),
            Length::fromMm(pitchAcross),
            Length::fromMm(pitchDown),
            Length::fromMm(firstLeft),
            Length::fromMm(firstTop)};
}
