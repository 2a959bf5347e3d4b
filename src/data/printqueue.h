#pragma once

#include "data/gridmodel.h"

#include <QObject>
#include <QStringList>

// The print queue (table back): the labels waiting for the next sheet. The
// main window shows its model in a grid; the label entry window queues
// labels and the sheet reads the first rows, so every window sees the same
// rows and the count follows at once. Operations throw DbError.
class PrintQueue : public QObject
{
    Q_OBJECT
public:
    explicit PrintQueue(QObject* parent = nullptr);

    // Shows the stored rows (the main window's load).
    void load();
    // Shows the rows as stored now, when another copy of the program (or
    // anything else) has changed them; see GridModel::refresh.
    int refresh(int keep = -1);
    GridModel* model() { return &m_model; }
    // The labels stored in the queue.
    int recordCount() const { return m_count; }

    enum class Append { Stored, SheetFull };
    // Queues `copies` copies of one label, given by its seven lines, each
    // numbered on from the rows stored before it. All copies are stored or
    // none; none when the queue would then hold more than `sheetSize`
    // labels. The count and the numbers come from what is stored, whatever
    // the grid shows.
    Append appendCopies(const QStringList& lines, int copies, int sheetSize);
    // Deletes the label shown in that row, and no other: when another copy
    // of the program has changed or removed it, nothing is deleted (DbError
    // RowChanged) and the rows as stored now are shown.
    void removeAt(int row);
    // Empties the queue table and shows the empty queue.
    void clear();
    // The lines of the first `count` labels as the grid holds them (refresh
    // first to have them as stored).
    QVector<Row> firstLabels(int count) const;

signals:
    void countChanged(int count);

private:
    GridModel m_model;
    int m_count = 0;
};
