#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

// The label field order (table sz): which item stands on which line of a
// label. The first stored row is the one that counts.
struct FieldOrder {
    static constexpr int ItemCount = 8; // seven lines and an optional eighth item
    QVector<QVariant> items;            // Null where the row has no value

    // An empty text in one of the seven line items marks the order as not
    // yet chosen; an item with no value at all does not.
    bool isComplete() const;
    // The item on line 1 … 7 as a caption; empty for Null.
    QString caption(int line) const;
};

namespace FieldOrderStore
{
// The first stored row, or nullopt when the table is empty. Throws DbError.
std::optional<FieldOrder> read();
// Stores the order as the first row, replacing what stands there, or as a
// new row when the table is empty. Throws DbError.
void write(const QStringList& items);
} // namespace FieldOrderStore
