/*
 * Builds the window that shows the print queue, and turns its menus, toolbar and buttons into
 * calls on the shared queue and the window owner. The grid sits directly on the queue's model, so
 * a refresh of the queue shows in the grid, while the count beside it is a plain label that
 * showCount() has to rewrite. Queue work goes through Guard: run() where a failure must not pass
 * unnoticed, a step where the handler can go on without it; clearQueue() catches database failures
 * itself. Closing the window ends the program unless the owner is reloading it.
 */
#include "shell/mainwindow.h"

#include "data/dberror.h"
#include "data/fonts.h"
#include "data/printqueue.h"
#include "shell/currentrow.h"
#include "shell/gridview.h"
#include "shell/guard.h"
#include "shell/messagebox.h"
#include "shell/textcolor.h"
#include "shell/toolbarpictures.h"
#include "shell/windowowner.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// The owner and the queue are kept by reference, so both must outlive the window. load() has to
// come last: it writes the count into a label that createQueueFrame() makes.
MainWindow::MainWindow(WindowOwner& windows, PrintQueue& queue, QWidget* parent)
    : QMainWindow(parent), m_windows(windows), m_queue(queue)
{
    setObjectName(WindowNames::Main);
    setWindowTitle(QStringLiteral("Tagmill"));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);

    createMenus();
    createToolbar();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel(QStringLiteral("Tagmill"), central);
    title->setObjectName(QStringLiteral("Label1"));
    title->setFont(Fonts::kai(21.75));
    setTextColor(title, QColor(0x80, 0x00, 0x00));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    // The stretch of 1 gives the frame the spare height; the title keeps only what its text needs.
    layout->addWidget(createQueueFrame(central), 1);
    setCentralWidget(central);

    createStatusBar();
    load();
}

void MainWindow::createMenus()
{
    auto* cy = menuBar()->addMenu(QStringLiteral("系统维护"));
    cy->setObjectName(QStringLiteral("cy"));
    QAction* zl = cy->addAction(QStringLiteral("基本资料"));
    zl->setObjectName(QStringLiteral("zl"));
    QAction* dy = cy->addAction(QStringLiteral("打印设置"));
    dy->setObjectName(QStringLiteral("dy"));
    auto* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* about = help->addAction(QStringLiteral("关于(&A) "));
    about->setObjectName(QStringLiteral("mnuHelpAbout"));
    connect(zl, &QAction::triggered, this, &MainWindow::openProducts);
    connect(dy, &QAction::triggered, this, &MainWindow::openPrintSettings);
    connect(about, &QAction::triggered, this, [this] { m_windows.showModal(WindowId::About, this); });
}

void MainWindow::createToolbar()
{
    auto* toolbar = addToolBar(QStringLiteral("Toolbar1"));
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(32, 32));
    // The buttons keep their keys a, b and c in their names.
    const struct {
        const char* key;
        QString text;
        QIcon picture;
        void (MainWindow::*handler)();
    } tools[] = {
        {"a", QStringLiteral("基本资料"), ToolbarPictures::products(), &MainWindow::openProducts},
        {"b", QStringLiteral("打印设置"), ToolbarPictures::printSettings(), &MainWindow::openPrintSettings},
        {"c", QStringLiteral("退出系统"), ToolbarPictures::exit(), &MainWindow::exitProgram},
    };
    for (const auto& tool : tools) {
        QAction* act = toolbar->addAction(tool.picture, tool.text);
        act->setObjectName(QStringLiteral("Toolbar1_") + QLatin1String(tool.key));
        connect(act, &QAction::triggered, this, tool.handler);
    }
}

QFrame* MainWindow::createQueueFrame(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(frame);
    m_grid = makeGridView(QStringLiteral("DataGrid1"), m_queue.model(), frame);
    frameLayout->addWidget(m_grid);

    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("现在可打印的标签个数为："), frame);
    caption->setObjectName(QStringLiteral("Label3"));
    setTextColor(caption, Qt::red);
    m_count = new QLabel(frame);
    m_count->setObjectName(QStringLiteral("Label2"));
    setTextColor(m_count, QColor(0x80, 0x80, 0x00));
    row->addWidget(caption);
    row->addWidget(m_count);
    // The stretch takes up the spare width, which holds the caption and count at the left and the
    // buttons at the right.
    row->addStretch();
    const struct {
        const char* name;
        QString text;
        void (MainWindow::*handler)();
    } buttons[] = {
        {"Command4", QStringLiteral("删除信息"), &MainWindow::deleteCurrentLabel},
        {"Command3", QStringLiteral("新 单"), &MainWindow::startNewSheet},
        {"Command2", QStringLiteral("输入信息"), &MainWindow::openLabelEntry},
        {"Command1", QStringLiteral("打 印"), &MainWindow::printSheet},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.text, frame);
        button->setObjectName(QLatin1String(b.name));
        button->setMinimumWidth(96);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, b.handler);
    }
    frameLayout->addLayout(row);
    return frame;
}

void MainWindow::createStatusBar()
{
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbStatusBar"));
    auto* name = new QLabel(QStringLiteral("Tagmill 中药饮片标签（合格证）打印系统"), status);
    m_date = new QLabel(status);
    m_date->setObjectName(QStringLiteral("sbDate"));
    m_time = new QLabel(status);
    m_time->setObjectName(QStringLiteral("sbTime"));
    status->addWidget(name, 1);
    m_date->setContentsMargins(12, 0, 12, 0);
    m_time->setContentsMargins(12, 0, 12, 0);
    status->addPermanentWidget(m_date);
    status->addPermanentWidget(m_time);
    setStatusBar(status);
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &MainWindow::updateClock);
    m_clock->start(1000);
    // The timer first fires after a second; without this call the date and time would stay blank
    // until then.
    updateClock();
}

void MainWindow::load()
{
    connect(&m_queue, &PrintQueue::countChanged, this, &MainWindow::showCount);
    // The queue may have been read ahead: it is read again only when the
    // file has changed since.
    Guard::run(this, [this] { m_queue.refresh(); });
    // Needed even with the signal connected: a queue that was read ahead may not change in
    // refresh(), and the label would stay empty.
    showCount();
}

void MainWindow::showCount()
{
    m_count->setText(QString::number(m_queue.recordCount()));
}

void MainWindow::showStoredQueue()
{
    // Taken before the refresh, which may drop the grid's current row; the copied index still
    // gives its old row and column afterwards. With row 3 picked and refresh(3) returning 1, a
    // grid left without a current row reports -1, which differs from 1, so row 1 is picked in the
    // same column. A negative result picks nothing.
    const QModelIndex current = m_grid->currentIndex();
    const int row = m_queue.refresh(current.isValid() ? current.row() : -1);
    // New rows leave the grid without a current row: the picked label is
    // picked again where it stands now.
    if (row >= 0 && m_grid->currentIndex().row() != row)
        m_grid->setCurrentIndex(m_queue.model()->index(row, current.column()));
    showCount();
}

bool MainWindow::event(QEvent* event)
{
    // Reading the rows again is cheap; it changes the grid only when the
    // stored rows differ from those shown. A failure leaves the grid as it
    // is, and the next action on the queue meets it and says so.
    if (event->type() == QEvent::WindowActivate)
        Guard::step([this] { showStoredQueue(); });
    return QMainWindow::event(event);
}

void MainWindow::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_date->setText(now.toString(QStringLiteral("yyyy年M月d日")));
    m_time->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

bool MainWindow::clearQueue()
{
    // Only a DbError is handled here; other exceptions go on to the caller.
    try {
        m_queue.clear();
        return true;
    } catch (const DbError& e) {
        // The queue could not be emptied: say so rather than show the old
        // rows as if nothing had happened.
        MessageBox::error(this, e);
        // The user has just been told, and the cause may still be there, so a failure of this
        // second reading is passed over.
        Guard::step([this] { m_queue.load(); });
        return false;
    }
}

void MainWindow::printSheet()
{
    // The sheet is made from the queue as stored; the report reads it again
    // and says so under the page when it cannot.
    Guard::step([this] { showStoredQueue(); });
    // A failed refresh does not keep the report from opening, but a failure to open it is shown
    // and ends the program.
    Guard::run(this, [this] { m_windows.show(WindowId::Report); });
}

void MainWindow::openLabelEntry()
{
    Guard::run(this, [this] { m_windows.show(WindowId::LabelEntry); });
}

void MainWindow::startNewSheet()
{
    Guard::run(this, [this] {
        // The result is not looked at: the window is reloaded whether or not the queue was
        // emptied, since clearQueue() has already reported a database failure.
        clearQueue();
        m_windows.reloadMain();
    });
}

void MainWindow::deleteCurrentLabel()
{
    if (!MessageBox::question(this, QStringLiteral("真的要删除该商品信息吗？")))
        return;
    // Read only after the answer: the window may be activated again as the box closes, and that
    // refresh can move the picked label to another row.
    const int row = currentRowOf(m_grid);
    Guard::stepOnShownRow(this, [this, row] { m_queue.removeAt(row); });
    // Runs whether the row was deleted or the step skipped, so the label follows what the queue
    // holds now.
    showCount();
}

void MainWindow::openProducts()
{
    Guard::run(this, [this] { m_windows.show(WindowId::Products); });
}

void MainWindow::openPrintSettings()
{
    Guard::run(this, [this] { m_windows.show(WindowId::PrintSettings); });
}

void MainWindow::exitProgram()
{
    // This way out does not pass through closeEvent(), so no window is unloaded on it.
    if (MessageBox::question(this, QStringLiteral("真的要退出系统吗?")))
        Guard::endProgram(0);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // These two windows are unloaded both when the program ends and when the main window is only
    // being reloaded.
    m_windows.unload(WindowId::LabelEntry);
    m_windows.unload(WindowId::PrintSettings);
    event->accept();
    // During a reload this close is only the first half, and exiting would end the program before
    // the new window could serve. Otherwise the exit is asked for outright, as another window
    // still open could keep the event loop running.
    if (!m_windows.isReloadingMain())
        QCoreApplication::exit(0);
}
