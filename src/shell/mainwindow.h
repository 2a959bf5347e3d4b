#pragma once

#include <QMainWindow>

class QLabel;
class QTableView;
class QTimer;

// frmMain: the print queue in a grid with its count, and the way into every
// other window. It stays for the whole run; "新 单" unloads and loads it.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Empties the queue table and shows the empty queue. A failure is
    // reported and the queue shown as it stands. True when it was emptied.
    bool a();
    void Toolbar1_ButtonClick(const QString& key);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void showCount();
    void updateClock();

    QTableView* m_grid;
    QLabel* m_count;
    QLabel* m_date;
    QLabel* m_time;
    QTimer* m_clock;
};
