#pragma once

#include "data/productstore.h"

#include <QWidget>

class ProductCatalog;
class ProductListModel;
class PrintQueue;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// Form3: composes one label from a product and typed items and queues it in
// copies. The seven item boxes follow the stored field order; the code box
// and the first item box narrow the product grid as the user types; a click
// (or Enter) on a product row copies its values into the item boxes whose
// items are product columns.
class LabelEntryWindow : public QWidget
{
    Q_OBJECT
public:
    LabelEntryWindow(PrintQueue& queue, ProductCatalog& products, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QGridLayout* createForm(QFrame* frame);
    void createGrid(QFrame* frame);
    void connectHandlers();
    void load();
    // DataGrid1: copies the current product row into the item boxes.
    void pickProduct();
    // Command1 "保存": queues the label in as many copies as Text9 asks.
    void saveLabel();
    // Text8, the code box, and Text1, the first item box, search products.
    void searchByCode();
    void searchByName();
    void showSearch(ProductField field, const QString& text);
    // Enter in the code box (0) or in item box 1 … 7.
    void moveOnFrom(int box);

    PrintQueue& m_queue;
    ProductCatalog& m_catalog;
    ProductListModel* m_products = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_captions[7] = {};
    QLineEdit* m_items[7] = {};
    QLineEdit* m_code = nullptr;
    QLineEdit* m_count = nullptr;
    QPushButton* m_save = nullptr;
};
