#pragma once

#include "data/rowset.h"

#include <QVariant>
#include <QVector>
#include <optional>

// What a settings column holds, so that a grid can refuse what the sheet
// cannot use.
enum class SettingKind { Text, Twips, Points };

// The sheet-wide settings (table bbsz, the first row counts): the four page
// margins in twips and the font size of every box in points. Values come as
// stored: Null, a number, or any text.
struct StoredSheetSettings {
    QVariant topMargin;
    QVariant bottomMargin;
    QVariant leftMargin;
    QVariant rightMargin;
    QVariant fontSize;
};

namespace SheetSettingsStore
{
// The rows for the settings grid, which writes through them.
Query all();
QVector<SettingKind> columnKinds();
// The first row, or nullopt when the table is empty. Throws DbError.
std::optional<StoredSheetSettings> read();
} // namespace SheetSettingsStore

// Where each text box stands (table bqsz): its name ("Label1" … "Label112"),
// its top and its left in twips, as stored.
struct StoredBoxPosition {
    QString name;
    QVariant top;
    QVariant left;
};

namespace BoxPositionStore
{
// The rows for the position grid, which writes through them.
Query all();
QVector<SettingKind> columnKinds();
// Every row in stored order. Throws DbError.
QVector<StoredBoxPosition> read();
} // namespace BoxPositionStore
