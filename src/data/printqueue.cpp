#include "data/printqueue.h"

#include "data/connection.h"
#include "data/rowids.h"

#include <QSqlQuery>

namespace
{
// Columns of back: the seven lines of a label, a spare column that keeps
// its default, and the label's running number.
constexpr int LineCount = 7;
const QString InsertSql =
    QStringLiteral("insert into back (_rowid_, 第1项, 第2项, 第3项, 第4项, 第5项, 第6项, 第7项, 记录个数) "
                   "values (:id, :l1, :l2, :l3, :l4, :l5, :l6, :l7, :number)");

// The grid reads the queue a page at a time: a long queue opens at once.
constexpr int PageSize = 200;

Query queueRows()
{
    return {QStringLiteral("select *  from back"), {}, QStringLiteral("back"), PageSize};
}
} // namespace

PrintQueue::PrintQueue(QObject* parent) : QObject(parent)
{
    // The count is what is stored, however many rows the grid has read.
    connect(&m_model, &GridModel::recordCountChanged, this, [this] {
        skipOnDbError([this] {
            const RowSetPtr count = openQuery({QStringLiteral("select count(*) from back")});
            m_count = count->eof() ? 0 : count->field(0).toInt();
        });
        emit countChanged(m_count);
    });
}

void PrintQueue::load()
{
    m_model.bind(queueRows());
}

int PrintQueue::refresh(int keep)
{
    if (!m_model.isBound()) {
        load();
        return -1;
    }
    return m_model.refresh(keep);
}

PrintQueue::Append PrintQueue::appendCopies(const QStringList& lines, int copies, int sheetSize)
{
    const std::shared_ptr<Connection> kept = Connection::shared();
    Connection& connection = *kept;
    // The write lock is taken before the count is read, so that no other
    // copy of the program can queue labels between the count and the append.
    connection.begin();
    try {
        QSqlQuery count = connection.exec(QStringLiteral("select count(*) from back"));
        const int queued = count.next() ? count.value(0).toInt() : 0;
        count.finish();
        if (copies + queued > sheetSize) {
            connection.rollback();
            // Another copy of the program may have filled the sheet: the
            // grid and the count show what made the save fail.
            refresh();
            return Append::SheetFull;
        }
        for (int copy = 1; copy <= copies; ++copy) {
            QVariantMap params{{QStringLiteral(":number"), queued + copy},
                               {QStringLiteral(":id"), RowIds::next(connection, QStringLiteral("back"))}};
            for (int line = 1; line <= LineCount; ++line)
                params.insert(QStringLiteral(":l%1").arg(line), lines.value(line - 1, QStringLiteral("")));
            connection.exec(InsertSql, params);
        }
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
    refresh();
    return Append::Stored;
}

void PrintQueue::removeAt(int row)
{
    m_model.removeRowAt(row);
}

void PrintQueue::clear()
{
    const std::shared_ptr<Connection> kept = Connection::shared();
    Connection& connection = *kept;
    connection.write([&] { connection.exec(QStringLiteral("delete from back ")); });
    load();
}

QVector<Row> PrintQueue::firstLabels(int count) const
{
    QVector<Row> labels;
    for (int i = 0; i < count && i < m_model.recordCount(); ++i) {
        Row lines;
        for (int line = 0; line < LineCount; ++line)
            lines << m_model.value(i, line);
        labels << lines;
    }
    return labels;
}
