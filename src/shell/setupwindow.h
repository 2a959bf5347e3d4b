#pragma once

#include "data/rowset.h"

#include <QWidget>

class QComboBox;

// Form2, the window the program starts with. It asks once for the order of
// the items on a label and stores it as the first row of table sz; while a
// complete order is stored it stays hidden and opens the main window instead.
class SetupWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SetupWindow(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void Command1_Click();

    QComboBox* m_combos[8] = {};
    RowSetPtr m_order; // the last "select * from sz " read, kept while loaded
    bool m_staysHidden = false;
    bool m_stored = false;
};
