#pragma once

#include <QMainWindow>

class PrintQueue;
class QFrame;
class QLabel;
class QTableView;
class QTimer;
class WindowOwner;

// frmMain: the print queue in a grid with its count, and the way into every
// other window. It stays for the whole run; "新 单" unloads and loads it.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(WindowOwner& windows, PrintQueue& queue, QWidget* parent = nullptr);

    // Empties the queue table and shows the empty queue. A failure is
    // reported and the queue shown as it stands. True when it was emptied.
    bool clearQueue();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Coming back to the window shows the queue as stored: another copy of
    // the program may have changed it meanwhile.
    bool event(QEvent* event) override;

private:
    void createMenus();
    void createToolbar();
    QFrame* createQueueFrame(QWidget* parent);
    void createStatusBar();
    void load();

    // Command1 "打 印"
    void printSheet();
    // Command2 "输入信息"
    void openLabelEntry();
    // Command3 "新 单"
    void startNewSheet();
    // Command4 "删除信息"
    void deleteCurrentLabel();
    // Toolbar1: "基本资料", "打印设置", "退出系统"
    void openProducts();
    void openPrintSettings();
    void exitProgram();

    void showCount();
    // Shows the queue as stored now, keeping the picked row when it is
    // still there.
    void showStoredQueue();
    void updateClock();

    WindowOwner& m_windows;
    PrintQueue& m_queue;
    QTableView* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_time = nullptr;
    QTimer* m_clock = nullptr;
};
