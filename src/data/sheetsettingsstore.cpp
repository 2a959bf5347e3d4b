/*
 * Reads the margins and font size from bbsz and the box positions from bqsz, and moves or restores
 * boxes in bqsz. Columns are taken by position, so the two enums must follow the tables' column
 * order. A move reads the box table, lets the caller place the boxes, checks the values and only
 * then writes, all in one transaction. It hands back the rows before and after, in the form
 * restore takes. Names are matched through boxNameKey, and of several rows with one name the first
 * read counts.
 */
#include "data/sheetsettingsstore.h"

#include "data/dberror.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// Columns of bbsz: top, bottom, left and right margin, font size.
enum SettingsColumn { TopMargin, BottomMargin, LeftMargin, RightMargin, FontSize };
// Columns of bqsz: the box's name, top and left.
enum PositionColumn { BoxName, BoxTop, BoxLeft };

// The box table as one write transaction finds it: the names of its
// columns, and the first row of each box name, where the sheet reads it.
struct BoxTable {
    QStringList columns;
    // From the name's boxNameKey to the rowid of its first row.
    QHash<QString, qint64> firstRow;
    // Keyed by rowid, and holds just the rows that firstRow points to.
    QHash<qint64, StoredBoxPosition> rows;
};

BoxTable readBoxTable(Connection& connection)
{
    QSqlQuery q = connection.exec(QStringLiteral("select _rowid_, * from bqsz"));
    BoxTable table;
    const QSqlRecord record = q.record();
    // Column 0 is the rowid. Skipping it makes the positions in `columns` agree with
    // PositionColumn.
    for (int i = 1; i < record.count(); ++i)
        table.columns << record.fieldName(i);
    // BoxLeft is 2, so a table with fewer than three columns is refused before a value is read;
    // further columns do no harm.
    if (table.columns.size() <= BoxLeft)
        throw DbError(
            DbErrorNumber::BadField,
            QCoreApplication::translate("BoxPositionStore", "在集合中找不到第 %1 项。").arg(BoxLeft));
    const auto value = [&](int column) {
        // One is added because the rowid stands before the table's own columns: BoxTop, 1, is read
        // from result column 2.
        const QVariant v = q.value(column + 1);
        return v.isNull() ? QVariant() : v;
    };
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const StoredBoxPosition row{value(BoxName).toString(), value(BoxTop), value(BoxLeft)};
        const QString key = boxNameKey(row.name);
        // A later row with the same key is passed over, so it is neither shown to the placer nor
        // written. Rows named "Box" and "box" count as the same box.
        if (!table.firstRow.contains(key)) {
            table.firstRow.insert(key, id);
            table.rows.insert(id, row);
        }
    }
    return table;
}

// Gives one entry per name, in the order of `names`, and nullopt for a name without a row. Callers
// rely on that to use one index for both lists.
BoxPositionStore::BoxRows rowsOf(const BoxTable& table, const QStringList& names)
{
    BoxPositionStore::BoxRows rows;
    for (const QString& name : names) {
        const auto id = table.firstRow.constFind(boxNameKey(name));
        if (id == table.firstRow.cend())
            rows << std::nullopt;
        else
            rows << table.rows.value(*id);
    }
    return rows;
}

// Brings each named box to the state in `rows`, which must be as long as `names`. An empty entry
// deletes the box's row if there is one, a filled entry updates the row found, and a filled entry
// without a row inserts one. An update leaves the stored name as it is, even when its letter case
// differs.
void writeRows(Connection& connection, const BoxTable& table, const QStringList& names,
               const BoxPositionStore::BoxRows& rows)
{
    const QString name = sqlName(table.columns.at(BoxName));
    const QString top = sqlName(table.columns.at(BoxTop));
    const QString left = sqlName(table.columns.at(BoxLeft));
    for (int i = 0; i < names.size(); ++i) {
        const auto id = table.firstRow.constFind(boxNameKey(names.at(i)));
        const std::optional<StoredBoxPosition>& row = rows.at(i);
        if (!row) {
            if (id != table.firstRow.cend())
                connection.exec(QStringLiteral("delete from bqsz where _rowid_ = :id"),
                                {{QStringLiteral(":id"), *id}});
        } else if (id != table.firstRow.cend()) {
            connection.exec(
                QStringLiteral("update bqsz set %1 = :top, %2 = :left where _rowid_ = :id").arg(top, left),
                {{QStringLiteral(":top"), row->top},
                 {QStringLiteral(":left"), row->left},
                 {QStringLiteral(":id"), *id}});
        } else {
            connection.exec(QStringLiteral("insert into bqsz (%1, %2, %3) values (:name, :top, :left)")
                                .arg(name, top, left),
                            {{QStringLiteral(":name"), names.at(i)},
                             {QStringLiteral(":top"), row->top},
                             {QStringLiteral(":left"), row->left}});
        }
    }
}

// Runs `work` in one write transaction: all of it is stored or none.
template <typename Work> auto inWriteTransaction(Work work)
{
    // Held until the commit or rollback is done, so that the connection outlives the transaction.
    const std::shared_ptr<Connection> kept = Connection::shared();
    Connection& connection = *kept;
    connection.begin();
    try {
        auto result = work(connection);
        // Any normal return is committed, a refusal from move included; that one returns before
        // anything is written, so the commit changes nothing.
        connection.commit();
        return result;
    } catch (...) {
        connection.rollback();
        throw;
    }
}
} // namespace

Query SheetSettingsStore::all()
{
    return {QStringLiteral("select *  from bbsz"), {}, QStringLiteral("bbsz")};
}

QVector<SettingKind> SheetSettingsStore::columnKinds()
{
    // One kind per column, in the order of SettingsColumn.
    return {SettingKind::Twips, SettingKind::Twips, SettingKind::Twips, SettingKind::Twips,
            SettingKind::Points};
}

std::optional<StoredSheetSettings> SheetSettingsStore::read()
{
    // No base table is named, so the result has no rowid in front and the enum values are its
    // column numbers.
    const RowSetPtr rows = openQuery({QStringLiteral("select * from bbsz ")});
    if (rows->eof())
        return std::nullopt;
    const auto at = [&](int column) {
        // A table with fewer columns gives null for the missing settings instead of a BadField
        // error.
        return column < rows->columnCount() ? rows->field(column) : QVariant();
    };
    return StoredSheetSettings{at(TopMargin), at(BottomMargin), at(LeftMargin), at(RightMargin),
                               at(FontSize)};
}

Query BoxPositionStore::all()
{
    return {QStringLiteral("select *  from bqsz"), {}, QStringLiteral("bqsz")};
}

QVector<SettingKind> BoxPositionStore::columnKinds()
{
    return {SettingKind::Text, SettingKind::Twips, SettingKind::Twips};
}

// Lists every stored row, repeated names included. A column the table lacks comes out as an
// invalid QVariant, where move would throw.
QVector<StoredBoxPosition> BoxPositionStore::read()
{
    const RowSetPtr rows = openQuery({QStringLiteral("select * from bqsz")});
    QVector<StoredBoxPosition> positions;
    positions.reserve(rows->recordCount());
    for (int i = 0; i < rows->recordCount(); ++i) {
        const Row& row = rows->row(i);
        positions.append({row.value(BoxName).toString(), row.value(BoxTop), row.value(BoxLeft)});
    }
    return positions;
}

QString BoxPositionStore::move(const QStringList& names, const Placer& place, const Checker& check,
                               PositionChange& done)
{
    return inWriteTransaction([&](Connection& connection) {
        const BoxTable table = readBoxTable(connection);
        const BoxRows stored = rowsOf(table, names);
        BoxRows placed = stored;
        // A box without a row gets an entry with null positions for the placer to fill. `stored`
        // keeps nullopt for it, which tells the two cases apart.
        for (int i = 0; i < names.size(); ++i)
            if (!placed[i])
                placed[i] = StoredBoxPosition{names.at(i), QVariant(), QVariant()};
        place(stored, placed);
        // All values are checked before the first write, and the first refusal ends the move with
        // its text. The placer must leave each entry filled, because the loop reads through it.
        for (std::optional<StoredBoxPosition>& row : placed) {
            for (const auto& [column, value] :
                 {std::pair{BoxTop, &row->top}, std::pair{BoxLeft, &row->left}}) {
                const QString refused = check(table.columns.at(column), *value);
                if (!refused.isEmpty())
                    return refused;
            }
        }
        writeRows(connection, table, names, placed);
        // Set only when the move went through the checks; after a refusal `done` keeps what it
        // held. `stored` is what restore needs to undo the move.
        done = {names, stored, placed};
        return QString();
    });
}

void BoxPositionStore::restore(const QStringList& names, const BoxRows& rows)
{
    inWriteTransaction([&](Connection& connection) {
        // The table is read anew, so rows are found by name as they stand now. A box that had no
        // row before the move has an empty entry, and its row is deleted again.
        writeRows(connection, readBoxTable(connection), names, rows);
        // inWriteTransaction keeps the result of `work` in a variable, so `work` has to return
        // something; the value is not used.
        return true;
    });
}

QString boxNameKey(const QString& name)
{
    QString key = name;
    // Only A to Z are folded, as SQLite's NOCASE does: "Ab" gives "ab", while "É" stays as it is.
    for (QChar& c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}
