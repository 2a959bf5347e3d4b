#pragma once

#include "data/stocksettingsstore.h"
#include "printing/length.h"

#include <QRectF>
#include <QString>
#include <QVector>
#include <optional>

// The paper the label stock comes on: A4.
namespace StockPaper
{
inline constexpr Length Width = Length::fromMm(210);
inline constexpr Length Height = Length::fromMm(297);
} // namespace StockPaper

// A sheet of self-adhesive labels, four across and four down, as the sheet
// of sixteen labels is printed on it. Lengths are on the paper: a label's
// size, the pitch (from one label's left or top edge to the next one's),
// and the first label's top left corner from the paper's top left.
struct LabelStock {
    QString name;
    Length labelWidth;
    Length labelHeight;
    Length pitchAcross;
    Length pitchDown;
    Length firstLeft;
    Length firstTop;

    // A stock described in millimetres.
    static LabelStock inMm(const QString& name, double labelWidth, double labelHeight, double pitchAcross,
                           double pitchDown, double firstLeft, double firstTop);

    // The name of a stock the user describes with numbers of their own.
    static const QString CustomName;

    // The common A4 4 × 4 stocks, edge to edge first.
    static const QVector<LabelStock>& presets();
    static std::optional<LabelStock> preset(const QString& name);

    // Label 1 … 16 (A1, B1, … D4) on the paper, in twips from the paper's
    // top left, as SheetLayout::pageRect places the boxes.
    QRectF cellRect(int label) const;

    // Why this is no stock the sheet can be printed on (a label of no size,
    // labels that overlap, labels off the paper), in the user's words; empty
    // when it is one.
    QString fault() const;

    // The same labels in the same places, to within a thousandth of a
    // millimetre; the name does not count.
    bool sameLabels(const LabelStock& other) const;

    StoredStock toStored() const;
    static LabelStock fromStored(const StoredStock& stored);
};
