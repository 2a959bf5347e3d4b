#pragma once

#include "data/productstore.h"

#include <QWidget>

class ProductCatalog;
class ProductListModel;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLayout;
class QLineEdit;
class QTableView;

// hwxx, "商品资料": the product master. New products are typed on the left
// (the code made from the name's pinyin initials) and saved; the grid on the
// right shows the products, narrowed by code or name at every keystroke, and
// its picture buttons delete, allow editing and close.
class ProductWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProductWindow(ProductCatalog& products, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    QFrame* createEntryFrame();
    QGroupBox* createSearchFrame();
    QLayout* createPictureButtons();
    void connectEnterWalk();
    void load();

    // Text2: the name fills the code box with its initials.
    void makeCodeFromName();
    // Check1 "自动生成拼音码": the code box is locked while codes are made.
    void lockCodeWhileMade();
    // Command1 "保    存"
    void saveProduct();
    // Command2 "所有记录"
    void showAllProducts();
    // Image7 "删除记录"
    void deleteCurrentProduct();
    // Image6 "修改记录"
    void allowEditing();
    // Text9 and Text10: the search by code and by name.
    void searchByCode();
    void searchByName();
    void search(QLineEdit* box, QLineEdit* other, ProductField field);
    void clearEntry();

    QLineEdit* m_code = nullptr;      // Text1
    QLineEdit* m_name = nullptr;      // Text2
    QLineEdit* m_origin = nullptr;    // Text3
    QLineEdit* m_spec = nullptr;      // Text4
    QLineEdit* m_inspector = nullptr; // Text5
    QCheckBox* m_autoCode = nullptr;  // Check1
    QLineEdit* m_findCode = nullptr;  // Text9
    QLineEdit* m_findName = nullptr;  // Text10
    ProductCatalog& m_products;
    ProductListModel* m_model = nullptr; // Adodc1
    QTableView* m_grid = nullptr;        // DataGrid1
};
