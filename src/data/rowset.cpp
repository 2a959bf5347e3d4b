/*
 * Reads the result of one query into memory and, when the query names a base table, writes single
 * rows back by rowid. Opening goes through read and add, which fill the columns, rows and
 * identities; fetchMore repeats the two for later pages. For a writable row set m_rows and
 * m_rowIds run in parallel, so one index serves both. An edit gathers in m_buffer and m_assigned
 * until update stores it, and the lists in memory change only after the write has returned without
 * failing.
 */
#include "data/rowset.h"

#include "data/dberror.h"
#include "data/rowids.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
QString tr(const char* text)
{
    return QCoreApplication::translate("RowSet", text);
}

// Two reads of a row agree: every value equal, and of the same kind.
bool sameValues(const Row& a, const Row& b)
{
    // Nulls agree whatever their type. The type test keeps an integer 1 and a real 1.0 apart,
    // which QVariant's own comparison takes as equal.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const QVariant& x = a.at(i);
        const QVariant& y = b.at(i);
        if (x.isNull() != y.isNull())
            return false;
        if (!x.isNull() && (x.typeId() != y.typeId() || x != y))
            return false;
    }
    return true;
}

} // namespace

QString sqlName(const QString& name)
{
    // A quote inside the name is doubled, so that it cannot end the quoted name early: a"b becomes
    // "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

RowSetPtr openQuery(const Query& query)
{
    return std::make_shared<RowSet>(Connection::shared(), query);
}

RowSet::RowSet(std::shared_ptr<Connection> connection, const Query& query)
    : m_connection(std::move(connection)), m_query(query)
{
    open();
}

// Runs no query. The identities must match the rows index by index, and the columns must stand in
// table order, because the check before a write compares these values by position with a fresh
// "select *".
RowSet::RowSet(std::shared_ptr<Connection> connection, const QString& table, const QStringList& columns,
               const QVector<qint64>& rowIds, const QVector<Row>& rows)
    : m_connection(std::move(connection)), m_query{QStringLiteral("select * from %1").arg(sqlName(table)),
                                                   {},
                                                   table},
      m_open(true), m_columns(columns), m_rows(rows), m_rowIds(rowIds)
{
}

void RowSet::open()
{
    // Clearing the column names makes read learn them anew. The -1 below lets a first page begin
    // with rowid 0 or 1; without paging it has no effect.
    m_rows.clear();
    m_rowIds.clear();
    m_columns.clear();
    m_current = 0;
    m_edit = Edit::None;
    m_more = false;
    add(read(-1));
}

RowSet::Page RowSet::read(qint64 after) const
{
    QString text = m_query.sql;
    QVariantMap params = m_query.params;
    if (!m_query.table.isEmpty()) {
        // A written row set also reads each row's rowid, so that its writes
        // reach exactly that row.
        const int star = text.indexOf(QLatin1Char('*'));
        if (star < 0)
            throw DbError(DbErrorNumber::ReadOnlyRowSet, tr("该记录集不能更新。"));
        // "select * from hwxx" becomes "select _rowid_, * from hwxx". The rowid is then column 0,
        // which skip keeps out of the names and values.
        text.replace(star, 1, QStringLiteral("_rowid_, *"));
    }
    const bool paged = m_query.pageSize > 0 && !m_query.table.isEmpty();
    if (paged) {
        // The condition is put at the end of the text, so a paged query must not bring its own
        // where or order. Going on from an identity instead of a row count means that rows deleted
        // from earlier pages do not shift the next one.
        text += QStringLiteral(" where _rowid_ > :afterRow order by _rowid_ limit :pageSize");
        params.insert(QStringLiteral(":afterRow"), after);
        params.insert(QStringLiteral(":pageSize"), m_query.pageSize);
    }
    QSqlQuery q = m_connection->exec(text, params);
    Page page;
    // Any statement other than a select has done its work by now and leaves the row set closed and
    // without rows.
    m_open = q.isSelect();
    if (!m_open)
        return page;
    const QSqlRecord rec = q.record();
    const int skip = m_query.table.isEmpty() ? 0 : 1;
    if (m_columns.isEmpty())
        for (int i = skip; i < rec.count(); ++i)
            m_columns << rec.fieldName(i);
    while (q.next()) {
        Row row;
        row.reserve(m_columns.size());
        for (int i = skip; i < rec.count(); ++i) {
            QVariant v = q.value(i);
            // Each null is kept as an invalid QVariant, without the column type the driver may
            // give it.
            row << (v.isNull() ? QVariant() : v);
        }
        page.rows << row;
        if (skip)
            page.rowIds << q.value(0).toLongLong();
    }
    q.finish();
    // A full page only suggests that more follows. With 100 rows and a page size of 50 the second
    // page still says more, and a third, empty read ends it.
    page.more = paged && page.rows.size() == m_query.pageSize;
    return page;
}

RowSet::Page RowSet::nextPage() const
{
    // If all rows read so far have been deleted from the row set, there is no last identity and
    // the read starts from -1 again.
    return m_more ? read(m_rowIds.isEmpty() ? -1 : m_rowIds.constLast()) : Page();
}

void RowSet::add(const Page& page)
{
    m_rows += page.rows;
    m_rowIds += page.rowIds;
    m_more = page.more;
}

bool RowSet::sameRowsAs(const RowSet& other) const
{
    if (m_columns != other.m_columns || m_rowIds != other.m_rowIds || m_rows.size() != other.m_rows.size())
        return false;
    for (int i = 0; i < m_rows.size(); ++i)
        if (!sameValues(m_rows.at(i), other.m_rows.at(i)))
            return false;
    return true;
}

void RowSet::moveTo(int row)
{
    // One past the last row is allowed: it is the end position, where eof() is true.
    if (row < 0 || row > m_rows.size())
        throw DbError(DbErrorNumber::NoCurrentRow, tr("没有当前记录。"));
    m_current = row;
}

int RowSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RowSet::requireCurrent() const
{
    if (!m_open || eof())
        throw DbError(DbErrorNumber::NoCurrentRow, tr("没有当前记录。"));
}

void RowSet::requireBase() const
{
    if (m_query.table.isEmpty() || !m_open)
        throw DbError(DbErrorNumber::ReadOnlyRowSet, tr("该记录集不能更新。"));
}

QVariant RowSet::field(int column) const
{
    // A new row is read from the buffer, as it has no place in m_rows yet. During a change of an
    // existing row this still gives the values last read, not the ones set since.
    if (m_edit == Edit::Add && column >= 0 && column < m_buffer.size())
        return m_buffer.at(column);
    requireCurrent();
    if (column < 0 || column >= m_columns.size())
        throw DbError(DbErrorNumber::BadField, tr("在集合中找不到第 %1 项。").arg(column));
    return m_rows.at(m_current).at(column);
}

QVariant RowSet::field(const QString& name) const
{
    const int column = columnIndex(name);
    if (column < 0)
        throw DbError(DbErrorNumber::BadField, tr("在集合中找不到项目“%1”。").arg(name));
    return field(column);
}

QString RowSet::quoted(int column) const
{
    return sqlName(m_columns.at(column));
}

void RowSet::addNew()
{
    // An edit already begun is dropped. The current row stays where it is until update has stored
    // the new one.
    requireBase();
    m_edit = Edit::Add;
    m_buffer = Row(m_columns.size());
    m_assigned = QVector<bool>(m_columns.size(), false);
}

void RowSet::setField(int column, const QVariant& value)
{
    requireBase();
    if (column < 0 || column >= m_columns.size())
        throw DbError(DbErrorNumber::BadField, tr("在集合中找不到第 %1 项。").arg(column));
    // The first field set without addNew begins a change of the current row, from a copy of its
    // values. m_assigned marks what was set, so that update writes those columns alone.
    if (m_edit == Edit::None) {
        requireCurrent();
        m_edit = Edit::Change;
        m_buffer = m_rows.at(m_current);
        m_assigned = QVector<bool>(m_columns.size(), false);
    }
    m_buffer[column] = value;
    m_assigned[column] = true;
}

void RowSet::cancelUpdate()
{
    m_edit = Edit::None;
    m_buffer.clear();
    m_assigned.clear();
}

void RowSet::update()
{
    // If a write throws, cancelUpdate at the end is not reached and the edit stays begun; the
    // caller can try again or drop it.
    if (m_edit == Edit::None)
        return;
    requireBase();
    // One named parameter per assigned column, ":v<column>".
    QVariantMap params;
    // Columns left out here take their defaults in an insert and keep their stored values in an
    // update.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_assigned.at(i))
            params.insert(QStringLiteral(":v%1").arg(i), m_buffer.at(i));
    const QString table = sqlName(m_query.table);
    if (m_edit == Edit::Add) {
        qint64 id = 0;
        Row stored;
        m_connection->write([&] {
            // Taking the identity inside the transaction stores the counter and the row together
            // or not at all.
            id = RowIds::next(*m_connection, m_query.table);
            QStringList names{QStringLiteral("_rowid_")};
            QStringList holders{QStringLiteral(":id")};
            for (auto it = params.cbegin(); it != params.cend(); ++it) {
                // The column number is read back from the parameter's name: ":v3" gives 3. Names
                // and holders grow in the same loop, so they pair up whatever order the map has.
                names << quoted(it.key().mid(2).toInt());
                holders << it.key();
            }
            // Added after the loop, which takes every key as ":v<column>".
            params.insert(QStringLiteral(":id"), id);
            m_connection->exec(QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(table, names.join(QLatin1Char(',')), holders.join(QLatin1Char(','))),
                               params);
            // Read the stored row back, so that column defaults show as stored.
            if (!readStored(id, stored))
                throw DbError(DbErrorNumber::RowNotReadBack, tr("刚保存的记录无法读回。"),
                              m_connection->file());
        });
        // Reached only when the write succeeded, so a failed insert leaves no row in memory.
        m_rows << stored;
        m_rowIds << id;
        m_current = m_rows.size() - 1;
    } else {
        requireCurrent();
        QStringList sets;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            sets << quoted(it.key().mid(2).toInt()) + QStringLiteral(" = ") + it.key();
        const qint64 id = m_rowIds.at(m_current);
        Row stored = m_rows.at(m_current);
        m_connection->write([&] {
            // The check has to share the transaction with the update; done before it, another
            // program could change the row between the two.
            requireUnchanged(m_current, Write::Change);
            if (sets.isEmpty())
                return;
            params.insert(QStringLiteral(":id"), id);
            m_connection->exec(QStringLiteral("update %1 set %2 where _rowid_ = :id")
                                   .arg(table, sets.join(QLatin1Char(','))),
                               params);
            // The row as the engine stored it (a number typed as text may be
            // kept as a number), so that the next write compares like with like.
            if (!readStored(id, stored))
                throw DbError(DbErrorNumber::RowNotReadBack, tr("刚保存的记录无法读回。"),
                              m_connection->file());
        });
        m_rows[m_current] = stored;
    }
    cancelUpdate();
}

void RowSet::deleteCurrent()
{
    requireBase();
    requireCurrent();
    cancelUpdate();
    m_connection->write([&] {
        requireUnchanged(m_current, Write::Delete);
        m_connection->exec(QStringLiteral("delete from %1 where _rowid_ = :id").arg(sqlName(m_query.table)),
                           {{QStringLiteral(":id"), m_rowIds.at(m_current)}});
    });
    // The index is not moved, so the row after the deleted one becomes current. Deleting index 2
    // of 5 rows leaves index 2 on the former row 3; deleting the last row leaves the row set at
    // its end.
    m_rows.removeAt(m_current);
    m_rowIds.removeAt(m_current);
}

// Gives the values in "select *" order, the order m_rows uses, so that both can be compared by
// position. When the row is gone, `row` is left as it was.
bool RowSet::readStored(qint64 id, Row& row) const
{
    QSqlQuery q =
        m_connection->exec(QStringLiteral("select * from %1 where _rowid_ = :id").arg(sqlName(m_query.table)),
                           {{QStringLiteral(":id"), id}});
    if (!q.next())
        return false;
    const int count = q.record().count();
    row = Row(count);
    for (int i = 0; i < count; ++i)
        row[i] = q.value(i).isNull() ? QVariant() : q.value(i);
    return true;
}

void RowSet::requireUnchanged(int index, Write write) const
{
    // The row is found by an identity that is never given twice, and must
    // still hold every value it was read with; otherwise another copy of the
    // program has changed or removed it since, and nothing is written.
    Row stored;
    const bool found = readStored(m_rowIds.at(index), stored);
    if (found && sameValues(stored, m_rows.at(index)))
        return;
    QString text;
    if (write == Write::Delete)
        text = found ? tr("这一行在显示之后已被另一个正在运行的 Tagmill 改动过，为免删错，这次没有删除。")
                     : tr("这一行在显示之后已被另一个正在运行的 Tagmill 删除了，这次没有删除任何内容。");
    else
        text = found ? tr("这一行在显示之后已被另一个正在运行的 Tagmill 改动过，为免覆盖那边的修改，"
                          "这次的修改没有保存。")
                     : tr("这一行在显示之后已被另一个正在运行的 Tagmill 删除了，这次的修改没有保存。");
    throw DbError(DbErrorNumber::RowChanged, text, m_connection->file());
}

void RowSet::atomically(const std::function<void()>& work)
{
    // Each update or delete inside `work` alters the lists as soon as its own write returns. If a
    // later step fails, the transaction takes the earlier ones back in the file, and these copies
    // do the same in memory. The copies share their data with the originals until one side
    // changes.
    const auto rows = m_rows;
    const auto ids = m_rowIds;
    const int current = m_current;
    try {
        m_connection->write(work);
    } catch (...) {
        m_rows = rows;
        m_rowIds = ids;
        m_current = current;
        // An edit begun inside `work` must not outlive the failure, or the next update would store
        // it.
        cancelUpdate();
        throw;
    }
}
