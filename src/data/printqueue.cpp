#include "data/printqueue.h"

PrintQueue::PrintQueue(QObject* parent) : QObject(parent)
{
    connect(&m_model, &GridModel::recordCountChanged, this, &PrintQueue::countChanged);
}

void PrintQueue::load()
{
    m_model.bind(SelectSql);
}

int PrintQueue::columnCount() const
{
    return m_model.rowSet() ? m_model.rowSet()->columnCount() : 0;
}

void PrintQueue::append(const QVector<Row>& rows)
{
    if (!m_model.isBound())
        load();
    m_model.appendRows(rows);
}

void PrintQueue::removeAt(int row)
{
    m_model.removeRowAt(row);
}

void PrintQueue::clear()
{
    OpenQuery(ClearSql);
    m_model.bind(SelectSql);
}

QVector<Row> PrintQueue::firstRows(int count) const
{
    QVector<Row> rows;
    for (int i = 0; i < count && i < m_model.recordCount(); ++i)
        rows << m_model.rowSet()->row(i);
    return rows;
}
