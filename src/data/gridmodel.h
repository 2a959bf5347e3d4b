#pragma once

#include "data/dberror.h"
#include "data/rowset.h"

#include <QAbstractTableModel>
#include <functional>
#include <optional>

// A grid's data control: one row set behind a table view, re-bound with a
// new query or refreshed with the same one. Every column of the result
// shows under its own name. With editing on, a changed cell is written back
// to its row at once. Bind and refresh throw DbError; a refused cell edit is
// reported through writeFailed and leaves the stored value.
//
// Another copy of the program may change the table at any time. A delete
// or a cell edit of a row that no longer holds what the grid shows writes
// nothing (DbError RowChanged, see rowset.h): the grid then shows the rows
// as stored now, and the failure says so.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    void bind(const Query& query);
    // Reads the rows anew, unless nothing has been written to the file since
    // they were read, by this program or another. Nothing changes, and the
    // view keeps its place, when they are as shown. Returns where row `keep`
    // stands now (-1 when it is gone or none was given).
    int refresh(int keep = -1);
    bool isBound() const { return m_rowSet != nullptr; }
    const Query& query() const { return m_query; }
    int recordCount() const { return m_rowSet ? m_rowSet->recordCount() : 0; }
    QVariant value(int row, int column) const;
    // The value of the named column (letter case ignored); nullopt when the
    // rows have no such column or no such row.
    std::optional<QVariant> value(int row, const QString& columnName) const;

    void setEditable(bool on) { m_editable = on; }
    // Checks a typed value before it is stored: returns the reason for a
    // refusal, or an empty text to accept. May change the value (a number
    // typed as text is stored as a number).
    using Validator = std::function<QString(int row, int column, QVariant& value)>;
    void setValidator(Validator v) { m_validator = std::move(v); }

    // Writes a cell back to a value it held before, unchecked: the value was
    // stored once already (undo and redo). False when the write failed,
    // which is reported through writeFailed.
    bool restoreCell(int row, int column, const QVariant& value);

    // Deletes one row from the table and the grid.
    void removeRowAt(int row);
    // Appends rows, all or none.
    void appendRows(const QVector<Row>& rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void recordCountChanged(int count);
    // A cell edit was stored: the cell held `before` and now holds `after`.
    void cellStored(int row, int column, const QVariant& before, const QVariant& after);
    // A cell was not stored. When the row had been changed or removed by
    // another copy, this comes once the edit has ended and the grid shows
    // the stored rows.
    void writeFailed(int number, const QString& description);
    void editRefused(const QString& reason);

private:
    bool writeCell(const QModelIndex& index, const QVariant& value);
    // Shows the rows as stored now after a write refused because the row
    // had changed, and adds that to what the user is told.
    DbError showStoredAfter(const DbError& refusal);

    // Where the file stood, as the connection the rows are read through
    // saw it, just before they were read.
    struct ReadMark {
        std::weak_ptr<Connection> connection;
        std::optional<Connection::FileState> state;
        bool sameAs(const ReadMark& other) const;
    };
    static ReadMark markBeforeRead();

    RowSetPtr m_rowSet;
    ReadMark m_readMark;
    Query m_query;
    bool m_editable = false;
    Validator m_validator;
};

// Display text of a stored value: Null shows empty, a whole number stored
// as a real shows without decimals.
QString displayText(const QVariant& value);
