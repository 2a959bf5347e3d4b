#pragma once

#include "data/connection.h"

#include <QString>
#include <optional>

// The label stock the sheet is fitted to, in millimetres: a label's size,
// the distance from one label to the next across and down, and where the
// first label's top left corner sits on the paper.
struct StoredStock {
    QString name;
    double labelWidth;
    double labelHeight;
    double pitchAcross;
    double pitchDown;
    double firstLeft;
    double firstTop;
};

// What the user measured on the alignment page, in millimetres: where the
// first mark landed from the paper's left and top edges, and the distances
// from it to the mark across and to the mark down. And whether the printer
// correction made from it applies to the preview and the PDF too, not only
// to paper.
struct StoredMeasurement {
    double firstMarkLeft;
    double firstMarkTop;
    double across;
    double down;
    bool inPreviewAndPdf;
};

// The label stock and the printer measurement, kept in the database file
// in a table of their own (tagmill_settings, one value per key). Files made
// before there was such a table work unchanged: nothing needs it to be
// there, reading a file without it finds nothing, and the first save makes
// it. Each save is one write transaction. Failures throw DbError.
class StockSettingsStore
{
public:
    explicit StockSettingsStore(const QString& file = Database::file());

    // Nothing when none is stored or a stored value is no number.
    std::optional<StoredStock> stock() const;
    void saveStock(const StoredStock& stock);

    std::optional<StoredMeasurement> measurement() const;
    void saveMeasurement(const StoredMeasurement& measurement);

private:
    QString m_file;
};
