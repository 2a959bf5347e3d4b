#pragma once

#include <QWidget>

class QComboBox;
class QFrame;
class WindowOwner;

// Form2, the window the program starts with. It asks once for the order of
// the items on a label and stores it as the first row of table sz; while a
// complete order is stored it stays hidden and opens the main window instead.
class SetupWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SetupWindow(WindowOwner& windows, QWidget* parent = nullptr);

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createHeading(QFrame* frame);
    void createItemLists(QFrame* frame);
    void load();
    // Command1 "下一步"
    void storeOrder();

    WindowOwner& m_windows;
    QComboBox* m_combos[8] = {};
    bool m_staysHidden = false;
    bool m_stored = false;
};
