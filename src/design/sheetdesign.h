#pragma once

#include <QString>
#include <cmath>
#include <limits>

// The design of the label sheet: sixteen labels, four across and four down,
// seven text boxes each (Label1 … Label112). All lengths are in twips
// (1/1440 inch). This is the one place that says where a box stands by
// design and which boxes make up which label, and what a new database holds
// for them. It depends on nothing else of the program: the sheet and the
// delivered database both read it.
namespace Sheet
{
constexpr int Columns = 4;
constexpr int Rows = 4;
constexpr int LabelCount = Columns * Rows;
constexpr int LinesPerLabel = 7;
constexpr int BoxCount = LabelCount * LinesPerLabel;

constexpr double PageHeaderHeight = 30;
constexpr double DetailHeight = 13815;
constexpr double PageFooterHeight = 360;
constexpr double BandsHeight = PageHeaderHeight + DetailHeight + PageFooterHeight; // 14205
constexpr double PrintWidth = 10545;
constexpr double DesignMargin = 1440;
// The boxes' size when the sheet settings give none: 五号, the usual body size.
constexpr double DesignFontSize = 10.5;
// The sizes a box prints at, those the usual Windows programs offer. Far
// outside them the printer's font engine at the sheet's resolution draws
// nothing and measures nonsense, so the fit warning would go wrong: silent
// about labels a huge size cuts, or naming labels a tiny size leaves whole.
constexpr double MinFontSize = 1;
constexpr double MaxFontSize = 1638;
inline bool printableFontSize(double points)
{
    return points >= MinFontSize && points <= MaxFontSize;
}
// The sheet keeps its settings as single-precision numbers: a value past
// their range (or not a number at all) is no setting it can use.
inline bool fitsSetting(double value)
{
    return std::fabs(value) <= std::numeric_limits<float>::max();
}
constexpr double TwipsPerInch = 1440;
constexpr double TwipsPerPoint = 20;

// The sheet settings a new database holds: margins that fit the sheet on A4.
constexpr double DeliveredTopMargin = 1000;
constexpr double DeliveredBottomMargin = 1000;
constexpr double DeliveredLeftMargin = 680;
constexpr double DeliveredRightMargin = 680;
constexpr double DeliveredFontSize = 10.5;

struct Rect {
    double left;
    double top;
    double width;
    double height;
};

// Box numbers run 1 … 112, label numbers 1 … 16, lines 1 … 7.
Rect designBox(int box);
int labelOfBox(int box);
int lineOfBox(int box);
int boxOf(int label, int line);
int labelColumn(int label);   // 0 … 3, A … D, left to right
int labelRow(int label);      // 1 … 4, top to bottom
QString boxName(int box);     // "Label50"
QString labelName(int label); // "标签D2"
} // namespace Sheet
