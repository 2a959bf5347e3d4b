#include "shell/mainwindow.h"

#include "data/dberror.h"
#include "data/fonts.h"
#include "shell/currentrow.h"
#include "shell/guard.h"
#include "shell/messagebox.h"
#include "shell/windows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{
QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumWidth(96);
    return b;
}
} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(WindowNames::Main);
    setWindowTitle(QStringLiteral("Tagmill"));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);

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
    connect(zl, &QAction::triggered, this, [] { Windows::instance().show(WindowNames::Products); });
    connect(dy, &QAction::triggered, this, [] { Windows::instance().show(WindowNames::PrintSettings); });
    connect(about, &QAction::triggered, this,
            [this] { Windows::instance().showModal(WindowNames::About, this); });

    auto* toolbar = addToolBar(QStringLiteral("Toolbar1"));
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(32, 32));
    const struct {
        const char* key;
        QString text;
        QStyle::StandardPixmap picture;
    } tools[] = {
        {"a", QStringLiteral("基本资料"), QStyle::SP_FileDialogDetailedView},
        {"b", QStringLiteral("打印设置"), QStyle::SP_FileDialogContentsView},
        {"c", QStringLiteral("退出系统"), QStyle::SP_DialogCloseButton},
    };
    for (const auto& tool : tools) {
        QAction* act = toolbar->addAction(style()->standardIcon(tool.picture), tool.text);
        const QString key = QString::fromLatin1(tool.key);
        act->setData(key);
        act->setObjectName(QStringLiteral("Toolbar1_") + key);
        connect(act, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel(QStringLiteral("Tagmill"), central);
    title->setObjectName(QStringLiteral("Label1"));
    title->setFont(Fonts::kai(21.75));
    title->setStyleSheet(QStringLiteral("color: #800000;"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* frame = new QFrame(central);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(frame);
    m_grid = new QTableView(frame);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    frameLayout->addWidget(m_grid);

    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("现在可打印的标签个数为："), frame);
    caption->setObjectName(QStringLiteral("Label3"));
    caption->setStyleSheet(QStringLiteral("color: red;"));
    m_count = new QLabel(frame);
    m_count->setObjectName(QStringLiteral("Label2"));
    m_count->setStyleSheet(QStringLiteral("color: #808000; font-weight: bold;"));
    row->addWidget(caption);
    row->addWidget(m_count);
    row->addStretch();
    QPushButton* del = button(QStringLiteral("Command4"), QStringLiteral("删除信息"), frame);
    QPushButton* fresh = button(QStringLiteral("Command3"), QStringLiteral("新 单"), frame);
    QPushButton* entry = button(QStringLiteral("Command2"), QStringLiteral("输入信息"), frame);
    QPushButton* print = button(QStringLiteral("Command1"), QStringLiteral("打 印"), frame);
    for (QPushButton* b : {del, fresh, entry, print})
        row->addWidget(b);
    frameLayout->addLayout(row);
    layout->addWidget(frame, 1);
    setCentralWidget(central);
    connect(del, &QPushButton::clicked, this, &MainWindow::Command4_Click);
    connect(fresh, &QPushButton::clicked, this, &MainWindow::Command3_Click);
    connect(entry, &QPushButton::clicked, this, &MainWindow::Command2_Click);
    connect(print, &QPushButton::clicked, this, &MainWindow::Command1_Click);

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
    updateClock();

    load();
}

void MainWindow::load()
{
    PrintQueue* queue = Windows::instance().queue();
    m_grid->setModel(queue->model());
    connect(queue, &PrintQueue::countChanged, this, &MainWindow::showCount);
    Guard::run(this, [queue] { queue->load(); });
    showCount();
}

void MainWindow::showCount()
{
    m_count->setText(QString::number(Windows::instance().queue()->recordCount()));
}

void MainWindow::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_date->setText(now.toString(QStringLiteral("yyyy年M月d日")));
    m_time->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

bool MainWindow::a()
{
    PrintQueue* queue = Windows::instance().queue();
    try {
        queue->clear();
        return true;
    } catch (const DbError& e) {
        // The queue could not be emptied: say so rather than show the old
        // rows as if nothing had happened.
        MessageBox::error(this, e.number(), e.description());
        Guard::step([queue] { queue->load(); });
        return false;
    }
}

void MainWindow::Command1_Click()
{
    Guard::run(this, [this] { Windows::instance().run(WindowNames::Report, this); });
}

void MainWindow::Command2_Click()
{
    Guard::run(this, [] { Windows::instance().show(WindowNames::LabelEntry); });
}

void MainWindow::Command3_Click()
{
    Guard::run(this, [this] {
        a();
        Windows::instance().reloadMain();
    });
}

void MainWindow::Command4_Click()
{
    if (!MessageBox::question(this, QStringLiteral("真的要删除该商品信息吗？")))
        return;
    PrintQueue* queue = Windows::instance().queue();
    const int row = currentRowOf(m_grid);
    Guard::step([queue, row] { queue->removeAt(row); });
    showCount();
}

void MainWindow::Toolbar1_ButtonClick(const QString& key)
{
    Guard::run(this, [this, &key] {
        if (key == QLatin1String("a"))
            Windows::instance().show(WindowNames::Products);
        else if (key == QLatin1String("b"))
            Windows::instance().show(WindowNames::PrintSettings);
        else if (key == QLatin1String("c") && MessageBox::question(this, QStringLiteral("真的要退出系统吗?")))
            Guard::endProgram(0);
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Windows::instance().unload(WindowNames::LabelEntry);
    Windows::instance().unload(WindowNames::PrintSettings);
    event->accept();
    if (!Windows::instance().isReloadingMain())
        QCoreApplication::exit(0);
}
