#pragma once

#include "data/gridmodel.h"

#include <QObject>

// The print queue (table back): the labels waiting for the next sheet. The
// main window shows its model in a grid; the label entry window appends to
// it and the sheet reads its first rows, so every window sees the same rows
// and the count follows at once. Operations throw DbError.
class PrintQueue : public QObject
{
    Q_OBJECT
public:
    static inline const QString SelectSql = QStringLiteral("select *  from back");
    static inline const QString ClearSql = QStringLiteral("delete from back ");

    explicit PrintQueue(QObject* parent = nullptr);

    // Binds the queue's rows (the main window's load).
    void load();
    GridModel* model() { return &m_model; }
    int recordCount() const { return m_model.recordCount(); }
    int columnCount() const;

    // Appends rows given by column position, all or none.
    void append(const QVector<Row>& rows);
    void removeAt(int row);
    // Empties the queue table and shows the empty queue.
    void clear();
    // The first `count` rows as they stand, without a new query.
    QVector<Row> firstRows(int count) const;

signals:
    void countChanged(int count);

private:
    GridModel m_model;
};
