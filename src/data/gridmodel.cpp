/*
 * Presents a query's rows as a table and writes edits, deletions and appended rows back through
 * the row set. bind() replaces the rows outright; refresh() reads again only when the database has
 * moved on since the last mark, and swaps the rows only when they differ. Row numbers count the
 * rows fetched so far, which fetchMore() extends. When a write is refused because another copy
 * changed the row, the stored rows are read anew before the user is told.
 */
#include "data/gridmodel.h"

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

QString displayText(const QVariant& value)
{
    // Fifteen significant digits hide binary rounding: 0.30000000000000004 is shown as 0.3.
    // setData() compares cells by this text too.
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

GridModel::ReadMark GridModel::markBeforeRead()
{
    // Row sets read through the connection kept for the main thread; where
    // it cannot be opened, there is no mark, and the read itself fails and
    // says why.
    try {
        const std::shared_ptr<Connection> connection = Connection::shared();
        return {connection, connection->fileState()};
    } catch (const DbError&) {
        return {};
    }
}

bool GridModel::ReadMark::sameAs(const ReadMark& other) const
{
    // An empty mark matches nothing, not even another empty one, so a mark that could not be taken
    // leads to a new read. A mark also stops matching once its connection is gone.
    const std::shared_ptr<Connection> connection = this->connection.lock();
    return connection && state && connection == other.connection.lock() && state == other.state;
}

void GridModel::bind(const Query& query)
{
    // The mark is taken before the read: a change that falls between the two then costs one extra
    // read at the next refresh, whereas a later mark would hide it. The query is opened before the
    // reset begins, so a failure leaves the old rows in place.
    ReadMark mark = markBeforeRead();
    RowSetPtr fresh = openQuery(query);
    beginResetModel();
    m_rowSet = std::move(fresh);
    m_readMark = std::move(mark);
    m_query = query;
    endResetModel();
    emit recordCountChanged(recordCount());
}

// Returns where the row at keep stands afterwards: keep itself when nothing changed, otherwise the
// position of the same row id. If the row above row 4 was deleted, the answer is 3.
int GridModel::refresh(int keep)
{
    if (!m_rowSet) {
        bind(m_query);
        return -1;
    }
    ReadMark mark = markBeforeRead();
    if (mark.sameAs(m_readMark))
        return keep;
    RowSetPtr fresh = openQuery(m_query);
    // As many rows as the grid has read, so that it keeps its place.
    while (fresh->canFetchMore() && fresh->recordCount() < m_rowSet->recordCount())
        fresh->fetchMore();
    // Stored even when the rows prove equal, so that the next refresh need not read again for the
    // same change.
    m_readMark = std::move(mark);
    if (fresh->sameRowsAs(*m_rowSet))
        return keep;
    // The id must be taken from the old row set before it is replaced.
    const qint64 kept = keep >= 0 && keep < m_rowSet->recordCount() ? m_rowSet->rowId(keep) : -1;
    beginResetModel();
    m_rowSet = std::move(fresh);
    endResetModel();
    emit recordCountChanged(recordCount());
    return m_rowSet->indexOfRowId(kept);
}

// Returns the error to report and does not throw a DbError from the new read: that error takes the
// refusal's place. Otherwise number and file stay the refusal's, so callers can still tell its
// kind.
DbError GridModel::showStoredAfter(const DbError& refusal)
{
    try {
        bind(m_query);
    } catch (const DbError& e) {
        return e;
    }
    return DbError(refusal.number(),
                   refusal.description() + tr("\n\n窗口中现在显示的是数据库里保存的内容，请核对后再操作。"),
                   refusal.file());
}

QVariant GridModel::value(int row, int column) const
{
    if (!m_rowSet || row < 0 || row >= m_rowSet->recordCount() || column < 0 ||
        column >= m_rowSet->columnCount())
        return QVariant();
    return m_rowSet->row(row).at(column);
}

// nullopt means no such row or column, which a caller can tell from a stored Null.
std::optional<QVariant> GridModel::value(int row, const QString& columnName) const
{
    if (!m_rowSet || row < 0 || row >= m_rowSet->recordCount())
        return std::nullopt;
    const int column = m_rowSet->columnIndex(columnName);
    if (column < 0)
        return std::nullopt;
    return m_rowSet->row(row).at(column);
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rowSet ? 0 : m_rowSet->recordCount();
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_rowSet && m_rowSet->canFetchMore();
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The next rows are read before the grid is told how many came.
    const RowSet::Page page = m_rowSet->nextPage();
    // An empty page has no range to announce: the last row would come before the first. With 100
    // rows held and 50 read, the range is 100 to 149.
    if (page.rows.isEmpty()) {
        m_rowSet->add(page);
        return;
    }
    const int before = m_rowSet->recordCount();
    beginInsertRows(QModelIndex(), before, before + int(page.rows.size()) - 1);
    m_rowSet->add(page);
    endInsertRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rowSet ? 0 : m_rowSet->columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // The edit role gets the same text as the display, so an editor closed without a change
    // compares equal in setData().
    return displayText(value(index.row(), index.column()));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_rowSet)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section < m_rowSet->columnCount() ? m_rowSet->columnNames().at(section) : QVariant();
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_editable || !index.isValid() || role != Qt::EditRole || !m_rowSet)
        return false;
    QVariant stored = value;
    // Tested before the validator, so leaving a cell as it was is never refused. Null and empty
    // text compare equal, so clearing a Null cell writes nothing.
    if (displayText(stored) == displayText(this->value(index.row(), index.column())))
        return true; // nothing changed: leave the table untouched
    if (m_validator) {
        const QString reason = m_validator(index.row(), index.column(), stored);
        if (!reason.isEmpty()) {
            emit editRefused(reason);
            return false;
        }
    }
    const QVariant before = this->value(index.row(), index.column());
    if (!writeCell(index, stored))
        return false;
    // The new value is read back from the row set, not taken from the editor.
    emit cellStored(index.row(), index.column(), before, this->value(index.row(), index.column()));
    return true;
}

// Goes past the editable flag and the validator and does not emit cellStored, unlike setData().
bool GridModel::restoreCell(int row, int column, const QVariant& value)
{
    if (!m_rowSet || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    return writeCell(index(row, column), value);
}

bool GridModel::writeCell(const QModelIndex& index, const QVariant& value)
{
    try {
        m_rowSet->moveTo(index.row());
        m_rowSet->setField(index.column(), value);
        m_rowSet->update();
    } catch (const DbError& e) {
        // Drops the pending edit so that it cannot go along with a later write.
        m_rowSet->cancelUpdate();
        if (e.number() == DbErrorNumber::RowChanged) {
            // The view is still ending the edit: the rows are shown anew,
            // and the user told, once it has.
            QMetaObject::invokeMethod(
                this,
                [this, e] {
                    // The error is captured by value because the caught one is gone when this
                    // runs. The caller has long had its false by then.
                    const DbError told = showStoredAfter(e);
                    emit writeFailed(told.number(), told.description());
                },
                Qt::QueuedConnection);
            return false;
        }
        emit writeFailed(e.number(), e.description());
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

void GridModel::removeRowAt(int row)
{
    if (!m_rowSet)
        throw DbError(DbErrorNumber::NoCurrentRow, tr("没有当前记录。"));
    // Failures are thrown here, not signalled as in writeCell(). The position is checked before
    // the removal is announced, since an announcement must be followed by its end.
    m_rowSet->moveTo(row);
    if (m_rowSet->eof())
        throw DbError(DbErrorNumber::NoCurrentRow, tr("没有当前记录。"));
    beginRemoveRows(QModelIndex(), row, row);
    try {
        m_rowSet->deleteCurrent();
    } catch (const DbError& e) {
        // The row stays: close the announced removal and show the rows anew.
        endRemoveRows();
        // The views have just dropped a row that is still there; the reset makes them count again.
        beginResetModel();
        endResetModel();
        if (e.number() == DbErrorNumber::RowChanged)
            throw showStoredAfter(e);
        throw;
    } catch (...) {
        endRemoveRows();
        beginResetModel();
        endResetModel();
        throw;
    }
    endRemoveRows();
    emit recordCountChanged(recordCount());
}

void GridModel::appendRows(const QVector<Row>& rows)
{
    if (!m_rowSet)
        throw DbError(DbErrorNumber::ReadOnlyRowSet, tr("该记录集不能更新。"));
    if (rows.isEmpty())
        return;
    const int first = m_rowSet->recordCount();
    // The range must be announced before the rows exist: with 20 rows held and 3 to add it is 20
    // to 22.
    beginInsertRows(QModelIndex(), first, first + rows.size() - 1);
    try {
        // One unit for all rows: a failure at the third also takes back the first two.
        m_rowSet->atomically([&] {
            for (const Row& row : rows) {
                m_rowSet->addNew();
                // A short row leaves the remaining columns unset; values beyond the last column
                // are ignored.
                for (int c = 0; c < row.size() && c < m_rowSet->columnCount(); ++c)
                    m_rowSet->setField(c, row.at(c));
                m_rowSet->update();
            }
        });
    } catch (...) {
        // None of the rows was stored: close the announced insert and show
        // the rows anew.
        endInsertRows();
        beginResetModel();
        endResetModel();
        throw;
    }
    endInsertRows();
    emit recordCountChanged(recordCount());
}
