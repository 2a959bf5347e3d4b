/*
 * Shows the products of a catalog as table rows, either all of them or those a search lists. The
 * rows hold only catalog indices, so each cell is read from the catalog when asked for. Edits and
 * removals go to the catalog first, and its signals then bring the rows into step; an added
 * product is put in the rows directly. The search last shown is remembered, so that the same
 * listing can be built again when the catalog is read anew.
 */
#include "data/productlistmodel.h"

#include "data/gridmodel.h"

#include <QMetaObject>
#include <numeric>

ProductListModel::ProductListModel(ProductCatalog& catalog, QObject* parent)
    : QAbstractTableModel(parent), m_catalog(catalog)
{
    // Read anew: every index may stand for another product.
    connect(&m_catalog, &ProductCatalog::reloaded, this, &ProductListModel::relist);
    connect(&m_catalog, &ProductCatalog::changed, this, [this](int index) {
        const int row = int(m_rows.indexOf(index));
        if (row >= 0)
            emit dataChanged(this->index(row, 0), this->index(row, ProductCatalog::ColumnCount - 1));
    });
    // Indices after the removed product move down even when that product was not listed. With rows
    // 2, 5, 7, removing product 5 leaves 2, 7, which then become 2, 6.
    connect(&m_catalog, &ProductCatalog::removed, this, [this](int index) {
        const int row = int(m_rows.indexOf(index));
        if (row >= 0) {
            beginRemoveRows(QModelIndex(), row, row);
            m_rows.removeAt(row);
            endRemoveRows();
        }
        for (int& i : m_rows)
            if (i > index)
                --i;
        if (row >= 0)
            emit recordCountChanged(recordCount());
    });
}

void ProductListModel::showAll()
{
    m_catalog.ensureCurrent();
    m_search.reset();
    relist();
}

void ProductListModel::showSearch(ProductField field, const QString& text)
{
    // Comes before the search is stored: if it throws, the earlier search stays in force. If it
    // reads the products anew, the reloaded signal first relists by that earlier search.
    m_catalog.ensureCurrent();
    m_search = std::make_pair(field, text);
    relist();
}

void ProductListModel::relist()
{
    if (m_search) {
        show(m_catalog.search(m_search->first, m_search->second));
    } else {
        QVector<int> all(m_catalog.size());
        std::iota(all.begin(), all.end(), 0);
        show(all);
    }
}

void ProductListModel::show(const QVector<int>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
    emit recordCountChanged(recordCount());
}

// An empty optional means no such row or column; a stored Null comes back as a null QVariant
// inside the optional.
std::optional<QVariant> ProductListModel::value(int row, const QString& columnName) const
{
    if (row < 0 || row >= recordCount())
        return std::nullopt;
    for (int column = 0; column < ProductCatalog::ColumnCount; ++column)
        if (ProductCatalog::columnName(column).compare(columnName, Qt::CaseInsensitive) == 0)
            return m_catalog.value(m_rows.at(row), column);
    return std::nullopt;
}

void ProductListModel::appendProduct(const Product& product)
{
    // May read the products anew and so relist, which is why the row count is taken only
    // afterwards. The new product goes last even if the current search would not list it, until
    // the next relisting.
    const int index = m_catalog.appendProduct(product);
    beginInsertRows(QModelIndex(), recordCount(), recordCount());
    m_rows.append(index);
    endInsertRows();
    emit recordCountChanged(recordCount());
}

void ProductListModel::removeRowAt(int row)
{
    if (row < 0 || row >= recordCount())
        throw DbError(DbErrorNumber::NoCurrentRow, tr("没有当前记录。"));
    // The row itself goes in the handler of the catalog's removed signal, so a refused delete
    // takes no row out here.
    m_catalog.removeProduct(m_rows.at(row));
}

int ProductListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int ProductListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_catalog.isLoaded() ? 0 : ProductCatalog::ColumnCount;
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= recordCount())
        return QVariant();
    return displayText(m_catalog.value(m_rows.at(index.row()), index.column()));
}

QVariant ProductListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= ProductCatalog::ColumnCount)
        return QVariant();
    return ProductCatalog::columnName(section);
}

Qt::ItemFlags ProductListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool ProductListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_editable || !index.isValid() || role != Qt::EditRole || index.row() >= recordCount())
        return false;
    const int product = m_rows.at(index.row());
    if (displayText(value) == displayText(m_catalog.value(product, index.column())))
        return true; // nothing changed: leave the table untouched
    try {
        // On success the catalog's changed signal leads to dataChanged, so none is emitted here.
        m_catalog.changeValue(product, index.column(), value);
    } catch (const DbError& e) {
        if (e.number() == DbErrorNumber::RowChanged) {
            // The view is still ending the edit: the products are read anew,
            // and the user told, once it has.
            QMetaObject::invokeMethod(
                this,
                [this, e] {
                    const DbError told = m_catalog.reloadAfter(e);
                    emit writeFailed(told.number(), told.description());
                },
                Qt::QueuedConnection);
            return false;
        }
        emit writeFailed(e.number(), e.description());
        return false;
    }
    return true;
}
