#pragma once

#include "data/connection.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

using Row = QVector<QVariant>;

// One SQL text with its parameters, bound by name (":t"). A query that
// names its base table selects "*" from that table, and a row set over it
// can be written; without one it is read-only.
// A query over a whole table (no where, no order) can be read a page at a
// time: the first `pageSize` rows when the row set opens, the next ones as a
// grid scrolls to them, by row identity, so that no lock is held between
// pages.
struct Query {
    QString sql;
    QVariantMap params = {};
    QString table = {};
    int pageSize = 0; // 0: every row at once
};

// The rows of one SQL result with a current row. All rows are read when the
// row set opens and the statement is released, so a row set never holds a
// lock. A row set over a query with a base table can be written: rows are
// added, changed and deleted in that table by rowid, so two identical rows
// are told apart. A new row takes an identity never used before in its
// table (see rowids.h). A change or a delete is one write transaction that
// first checks the stored row still holds every value this row set read;
// when another copy of the program has changed or removed it, nothing is
// written and DbError RowChanged is thrown. Every failure throws DbError.
class RowSet
{
public:
    // Opens over the given connection; see openQuery.
    RowSet(std::shared_ptr<Connection> connection, const Query& query);
    // Over rows of `table` read elsewhere (the products held in memory), with
    // their identities: its writes check the stored rows against these.
    RowSet(std::shared_ptr<Connection> connection, const QString& table, const QStringList& columns,
           const QVector<qint64>& rowIds, const QVector<Row>& rows);

    bool isOpen() const { return m_open; }
    bool eof() const { return m_current >= m_rows.size(); }
    // Rows read so far (all of them, but for a paged query).
    int recordCount() const { return m_rows.size(); }
    bool canFetchMore() const { return m_more; }
    // The next page of a paged query, read but not yet added.
    struct Page {
        QVector<Row> rows;
        QVector<qint64> rowIds;
        bool more = false;
    };
    Page nextPage() const;
    void add(const Page& page);
    // Reads and adds the next page.
    void fetchMore() { add(nextPage()); }
    void moveTo(int row);

    const QStringList& columnNames() const { return m_columns; }
    int columnCount() const { return m_columns.size(); }
    int columnIndex(const QString& name) const; // -1 when the row set lacks it

    QVariant field(int column) const;
    QVariant field(const QString& name) const;
    const Row& row(int index) const { return m_rows.at(index); }
    // The stored identity of a row of a written row set; -1 for a read-only one.
    qint64 rowId(int index) const { return index < m_rowIds.size() ? m_rowIds.at(index) : -1; }
    // Where the row with this identity stands; -1 when it is not here.
    int indexOfRowId(qint64 id) const { return id < 0 ? -1 : int(m_rowIds.indexOf(id)); }
    // The same rows, identities and values as another read of the same query.
    bool sameRowsAs(const RowSet& other) const;

    // Begins a new row (all Null) that becomes current once update() stores it.
    void addNew();
    // Sets a field of the new row, or of the current row when none is begun.
    void setField(int column, const QVariant& value);
    // Stores the new or changed row in the base table.
    void update();
    // Drops a begun but not stored row or change.
    void cancelUpdate();
    // Deletes the current row from the base table and the row set.
    void deleteCurrent();

    // Runs the writes of `work` as one transaction: all are stored or none,
    // and on failure the row set is as it was before. Rethrows the failure.
    void atomically(const std::function<void()>& work);

private:
    enum class Write { Change, Delete };
    void open();
    // Reads the rows after the identity `after`: a page of a paged query,
    // or every row.
    Page read(qint64 after) const;
    void requireBase() const;
    void requireCurrent() const;
    // Reads the stored row with this identity; false when there is none.
    bool readStored(qint64 id, Row& row) const;
    void requireUnchanged(int index, Write write) const;
    QString quoted(int column) const;

    std::shared_ptr<Connection> m_connection;
    Query m_query; // its table empty: read-only
    // Set by the first read, which also learns the column names.
    mutable bool m_open = false;
    mutable QStringList m_columns;
    QVector<Row> m_rows;
    QVector<qint64> m_rowIds;
    bool m_more = false;
    int m_current = 0;

    enum class Edit { None, Add, Change } m_edit = Edit::None;
    Row m_buffer;
    QVector<bool> m_assigned;
};

using RowSetPtr = std::shared_ptr<RowSet>;

// Runs one query over a new connection to the database file. A select gives
// an open row set on its first row (or at end when empty); any other
// statement has run when the call returns and gives a closed row set. The
// user's text reaches SQL only through the parameters.
RowSetPtr openQuery(const Query& query);

// A table or column name as SQL text.
QString sqlName(const QString& name);
