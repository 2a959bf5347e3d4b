#pragma once

#include "data/productstore.h"

#include <QBitArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVector>

// The products held in memory, so that a search as the user types costs no
// query. The rows listed and their order are those of the search query over
// the table (ProductStore::search), for every text. The texts of all
// products share one buffer: a product costs its characters, a start, five
// lengths and its row id.
class ProductCatalog
{
public:
    static constexpr int ColumnCount = 5;

    // Reads every product, in stored order, with one statement. Throws
    // DbError.
    void load();
    // The database's change counter when the products were read, on the
    // connection that read them.
    qint64 loadedVersion() const { return m_version; }

    int size() const { return int(m_rowIds.size()); }
    qint64 rowId(int index) const { return m_rowIds.at(index); }
    // A product's value in column 0 … 4 (code, name, origin, specification,
    // inspector); a null QVariant for Null.
    QVariant value(int index, int column) const;
    Row row(int index) const;
    static QString columnName(int column);

    // The indices of the products the search lists for `text` (trimmed by
    // the caller), in stored order.
    QVector<int> search(ProductField field, const QString& text) const;

    // Keeps the catalog in step with this program's own writes.
    void append(qint64 rowId, const Row& values);
    void replace(int index, const Row& values);
    void remove(int index);

    // Bytes held for the products, and the bytes of their texts alone.
    qsizetype bytesHeld() const;
    qsizetype textBytes() const;

private:
    static constexpr quint16 LongText = 0xffff;
    quint32 length(int index, int column) const;
    QStringView text(int index, int column) const;
    bool isNull(int index, int column) const { return m_nulls.testBit(index * ColumnCount + column); }
    void store(qint64 rowId, const Row& values);

    QVector<qint64> m_rowIds;
    QVector<quint32> m_starts;  // where a product's texts start in m_text
    QVector<quint16> m_lengths; // ColumnCount a product; LongText: see m_long
    QHash<qsizetype, quint32> m_long;
    QBitArray m_nulls; // ColumnCount a product
    QString m_text;
    qsizetype m_unused = 0; // characters of replaced or removed products
    qint64 m_version = -1;
};
