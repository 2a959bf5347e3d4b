#pragma once

#include <QWidget>

class GridModel;
class QCheckBox;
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
    explicit ProductWindow(QWidget* parent = nullptr);

private:
    void Form_Load();
    void Text2_Change();
    void Check1_Click();
    void Command1_Click();
    void Command2_Click();
    void Image7_Click();
    void Image6_Click();
    void Image5_Click();
    void Text9_Change();
    void Text10_Change();
    void search(QLineEdit* box, QLineEdit* other, const QString& column);
    void clearEntry();

    QLineEdit* m_code;      // Text1
    QLineEdit* m_name;      // Text2
    QLineEdit* m_origin;    // Text3
    QLineEdit* m_spec;      // Text4
    QLineEdit* m_inspector; // Text5
    QCheckBox* m_autoCode;  // Check1
    QLineEdit* m_findCode;  // Text9
    QLineEdit* m_findName;  // Text10
    GridModel* m_model;     // Adodc1
    QTableView* m_grid;     // DataGrid1
};
