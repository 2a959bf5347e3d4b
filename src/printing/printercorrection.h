#pragma once

#include "data/stocksettingsstore.h"
#include "printing/length.h"

#include <QPointF>
#include <QString>
#include <QTransform>
#include <optional>

struct SheetPage;

// The three marks of the alignment page, from the paper's top left: the
// first mark, one a known distance across from it and one a known distance
// down. Long distances, so that a ruler read to half a millimetre gives
// the scale to a few parts in a thousand.
namespace AlignmentMarks
{
inline constexpr Length FirstLeft = Length::fromMm(30);
inline constexpr Length FirstTop = Length::fromMm(30);
inline constexpr Length Across = Length::fromMm(150);
inline constexpr Length Down = Length::fromMm(250);
} // namespace AlignmentMarks

// What the user measured with a ruler on an alignment page printed without
// correction: where the first mark landed from the paper's left and top
// edges, and how far the mark across and the mark down lie from it.
struct AlignmentMeasurement {
    Length firstLeft;
    Length firstTop;
    Length across;
    Length down;

    // What a printer that prints true gives: no correction.
    static AlignmentMeasurement nominal();

    // Why these cannot be measurements of the alignment page (not numbers, a
    // mark off the paper, a distance far from the one printed, as when the
    // printer shrinks the page to fit), in the user's words; empty when they
    // can.
    QString fault() const;

    StoredMeasurement toStored(bool inPreviewAndPdf) const;
    static AlignmentMeasurement fromStored(const StoredMeasurement& stored);
};

// What makes a printer put the page where it belongs. The printer is taken
// to place a point p of the page at offset + scale · p, across and down
// separately; the correction places the page so that this lands every
// point where it was meant: p' = (p − offset) / scale. Points are in twips
// from the paper's top left.
class PrinterCorrection
{
public:
    // No correction.
    PrinterCorrection() = default;
    // Nothing for measurements that have a fault.
    static std::optional<PrinterCorrection> fromMeasurement(const AlignmentMeasurement& measured);

    bool isIdentity() const;
    // The factors and shifts applied to the page: p' = p · scale + offset.
    double scaleAcross() const { return m_scaleAcross; }
    double scaleDown() const { return m_scaleDown; }
    Length offsetAcross() const { return m_offsetAcross; }
    Length offsetDown() const { return m_offsetDown; }

    // Where a point of the page is drawn, in twips on the paper.
    QPointF map(const QPointF& paperTwips) const;
    // The same on the paper, in twips.
    QTransform paperTransform() const;
    // The same for a painter on `page`'s device: set it as the painter's
    // transform before drawing the page.
    QTransform deviceTransform(const SheetPage& page) const;

private:
    double m_scaleAcross = 1;
    double m_scaleDown = 1;
    Length m_offsetAcross;
    Length m_offsetDown;
};

// The correction the user keeps, and where it applies: always on paper, and
// in the preview and a PDF only when the user asked for it there too.
struct PrinterSetting {
    PrinterCorrection correction;
    bool inPreviewAndPdf = false;

    bool appliesTo(bool onPaper) const { return onPaper || inPreviewAndPdf; }
    // What is stored; no correction where nothing usable is stored or the
    // file cannot be read.
    static PrinterSetting read();
};
