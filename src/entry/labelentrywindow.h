#pragma once

#include <QWidget>

class GridModel;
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
    explicit LabelEntryWindow(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    // The grid's pick of the current product row.
    void DataGrid1_Pick();
    // "保存": queues the label in as many copies as Text9 asks.
    void Command1_Click();
    void Text8_Change();
    void Text1_Change();
    void showSearch(const QString& column, const QString& text);
    void enterPressed(int box);

    GridModel* m_products;
    QTableView* m_grid;
    QLabel* m_captions[7];
    QLineEdit* m_items[7];
    QLineEdit* m_code;
    QLineEdit* m_count;
    QPushButton* m_save;
};
