#pragma once

#include "data/rowset.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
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

// A box name as the database compares it: A to Z ignoring case.
QString boxNameKey(const QString& name);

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

// The rows of some boxes, one for each name asked for: the first row with
// that name (letter case ignored), the one the sheet reads, or nullopt where
// the box has none.
using BoxRows = QVector<std::optional<StoredBoxPosition>>;

// What one change stored: the boxes' rows before it and after it.
struct PositionChange {
    QStringList names;
    BoxRows before;
    BoxRows after;
};

// Moves boxes in one write transaction, deciding from what is stored:
// `place` is handed the boxes' stored rows and sets each one's new top and
// left in `placed` (where a box has no row, one with its name and Null
// places is handed in). Each new value then passes `check`, as a typed cell
// does: it is handed the column's name and the value, may change the value
// and returns why it refuses it. One refusal stores nothing. A box without a
// row gets one. Returns the reason of a refusal, or an empty text with
// `done` holding the change. Throws DbError, storing nothing.
using Placer = std::function<void(const BoxRows& stored, BoxRows& placed)>;
using Checker = std::function<QString(const QString& column, QVariant& value)>;
QString move(const QStringList& names, const Placer& place, const Checker& check, PositionChange& done);

// Stores the rows exactly as given, in one write transaction: a row given
// as nullopt is removed, a row that is missing is added. Undo and redo go
// back and forth this way. Throws DbError, storing nothing.
void restore(const QStringList& names, const BoxRows& rows);
} // namespace BoxPositionStore
