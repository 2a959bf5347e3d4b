#pragma once

#include "data/productcatalog.h"

#include <QAbstractTableModel>
#include <optional>

// A product grid: the products held in memory that the grid lists, by their
// index in the catalog, in stored order. Every column shows under its own
// name. With editing on, a changed cell is written back at once through the
// catalog's checked write. A failure that is not the user's is reported
// through writeFailed.
class ProductListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ProductListModel(ProductCatalog& catalog, QObject* parent = nullptr);

    // Lists every product, or those the search lists for `text`; reads the
    // products anew first when another copy of the program has changed the
    // file. Throws DbError.
    void showAll();
    void showSearch(ProductField field, const QString& text);

    int recordCount() const { return int(m_rows.size()); }
    // The value of the named column (letter case ignored); nullopt when
    // there is no such column or row.
    std::optional<QVariant> value(int row, const QString& columnName) const;

    void setEditable(bool on) { m_editable = on; }
    // Stores a new product; it joins the end of the list shown. Throws DbError.
    void appendProduct(const Product& product);
    // Deletes one product from the table and the grid. Throws DbError.
    void removeRowAt(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void recordCountChanged(int count);
    void writeFailed(int number, const QString& description);

private:
    void relist();
    void show(const QVector<int>& rows);

    ProductCatalog& m_catalog;
    QVector<int> m_rows; // catalog indices
    std::optional<std::pair<ProductField, QString>> m_search;
    bool m_editable = false;
};
