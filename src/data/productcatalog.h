#pragma once

#include "data/productchanges.h"
#include "data/productstore.h"

#include <QObject>
#include <atomic>
#include <future>
#include <memory>
#include <optional>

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
//
// The catalog stays in step with the file: before a search, and when a
// window asks, it looks whether another copy of the program has changed the
// file (the engine's data_version, one cheap statement) or another file has
// been put at its path. When another copy has, the count of changes to the
// products that the file keeps (see productchanges.h) tells whether the
// change was to the products; the products are read anew when it was, when
// the file keeps no such count, or when another file is at the path. Its
// own writes check, as every write of the program does, that the stored row
// still holds what the catalog holds.
class Connection;
struct sqlite3_stmt;

class ProductCatalog : public QObject
{
    Q_OBJECT
public:
    static constexpr int ColumnCount = 5;

    explicit ProductCatalog(QObject* parent = nullptr);
    ~ProductCatalog() override;

    // Reads every product, in stored order, with one statement. Throws
    // DbError.
    void load();
    bool isLoaded() const { return m_watch != nullptr; }
    // Starts reading the products in the background, so that the first
    // window that shows them finds them read. Failures wait for that window.
    void preload();
    // Reads the products when they have not been read, or anew when another
    // copy of the program has changed the file since, or another file has
    // been put at its path (when that one cannot be opened, the products
    // held stay). Throws DbError.
    void ensureCurrent();

    int size() const { return int(m_d.rowIds.size()); }
    qint64 rowId(int index) const { return m_d.rowIds.at(index); }
    // A product's value in column 0 … 4 (code, name, origin, cut,
    // inspector); a null QVariant for Null.
    QVariant value(int index, int column) const;
    Row row(int index) const;
    static QString columnName(int column);

    // The indices of the products the search lists for `text` (trimmed by
    // the caller), in stored order.
    QVector<int> search(ProductField field, const QString& text) const;

    // Writes of the program, each one write transaction that stores the
    // product, or checks that the stored row still holds what the catalog
    // holds; when another copy has changed or removed it, nothing is
    // written and DbError RowChanged says so (a refused delete has read the
    // products anew; after a refused change, see reloadAfter). Returns the
    // new product's index.
    int appendProduct(const Product& product);
    // Reads the products anew after a write refused because another copy
    // changed the row, and gives the refusal with that added (or the
    // failure of the reading).
    DbError reloadAfter(const DbError& refusal);
    void changeValue(int index, int column, const QVariant& value);
    void removeProduct(int index);

    // Keeps the catalog in step with writes made elsewhere (tests).
    void append(qint64 rowId, const Row& values);
    void replace(int index, const Row& values);
    void remove(int index);

    // Bytes held for the products, and the bytes of their texts alone.
    qsizetype bytesHeld() const;
    qsizetype textBytes() const;

signals:
    // The products were read anew: every index may stand for another one.
    void reloaded();
    void appended(int index);
    void changed(int index);
    // The indices after `index` are one less now.
    void removed(int index);

private:
    // The products as read: their texts share one buffer.
    struct Data {
        QVector<qint64> rowIds;
        QVector<quint32> starts;  // where a product's texts start in text
        QVector<quint16> lengths; // ColumnCount a product; LongText: see longLengths
        QHash<qsizetype, quint32> longLengths;
        QBitArray nulls; // ColumnCount a product
        QString text;
        qsizetype unused = 0; // characters of replaced or removed products
    };
    static constexpr quint16 LongText = 0xffff;
    quint32 length(int index, int column) const;
    QStringView text(int index, int column) const;
    bool isNull(int index, int column) const { return m_d.nulls.testBit(index * ColumnCount + column); }
    static void store(Data& data, qint64 rowId, const Row& values);
    // A row set over one product, for a checked write.
    RowSetPtr rowSetOf(int index) const;

    // Reads every product over `connection`. Throws DbError.
    // Reads every product; stops early, with the rows read so far, once
    // `stop` is set.
    static Data readAll(Connection& connection, const std::atomic<bool>* stop = nullptr);
    void adopt(Data data);

    Data m_d;
    // Products being read in the background since preload().
    std::future<Data> m_pending;
    // Set when the catalog goes before the background read has ended: the
    // program does not wait for products it will never show.
    std::shared_ptr<std::atomic<bool>> m_stopReading = std::make_shared<std::atomic<bool>>(false);
    // The connection the products were read through, which watches the
    // file: the one the program kept for its main thread then (writes go
    // through the one it keeps now; see rowSetOf). The program's own writes
    // (the products', and the queue's and the settings' too) do not move
    // the data_version it sees; another copy's do.
    std::shared_ptr<Connection> m_watch;
    qint64 m_version = -1;
    // The count of changes to the products when they were read; none when
    // the file keeps no count. The program's own writes move it too: the
    // next change by another copy then reads the products anew once.
    std::optional<ProductChanges::Mark> m_changes;
};
