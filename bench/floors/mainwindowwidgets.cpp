// A second floor of a start: the widgets the main window is made of (menu
// bar, tool bar, title, a grid of sixteen rows and nine columns, count,
// buttons, status bar) in the program's screen faces and with its Chinese
// texts, as plain Qt makes them (the style's pictures on the tool bar, Qt's
// own grid headers), with no database, no queue and no program behind them.
// Shown maximized; ends once it has been painted. The program draws its own
// pictures and measures its headers in the grid's face, which this floor
// does not: the difference is what those save, less the program's own work.
#include "data/fonts.h"
#include "quitafterpaint.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{
class Window : public QuitAfterPaint<QMainWindow>
{
public:
    Window()
    {
        QMenu* system = menuBar()->addMenu(QStringLiteral("系统维护"));
        system->addAction(QStringLiteral("基本资料"));
        system->addAction(QStringLiteral("打印设置"));
        menuBar()->addMenu(QStringLiteral("帮助(&H)"))->addAction(QStringLiteral("关于(&A) "));
        QToolBar* tools = addToolBar(QStringLiteral("tools"));
        tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tools->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                         QStringLiteral("基本资料"));
        tools->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                         QStringLiteral("打印设置"));
        tools->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("退出系统"));

        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        auto* title = new QLabel(QStringLiteral("Tagmill"), central);
        title->setFont(Fonts::kai(21.75));
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
        auto* model = new QStandardItemModel(0, 9, this);
        model->setHorizontalHeaderLabels(
            {QStringLiteral("品名"), QStringLiteral("产地"), QStringLiteral("规格"), QStringLiteral("数量"),
             QStringLiteral("批号"), QStringLiteral("检验员"), QStringLiteral("生产日期"),
             QStringLiteral("第8项"), QStringLiteral("编号")});
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 9; ++column)
                model->setItem(row, column, new QStandardItem(QStringLiteral("当归 %1").arg(row + 1)));
        auto* grid = new QTableView(central);
        grid->setModel(model);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        layout->addWidget(grid, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(new QLabel(QStringLiteral("现在可打印的标签个数为："), central));
        buttons->addWidget(new QLabel(QStringLiteral("16"), central));
        buttons->addStretch();
        for (const QString& text : {QStringLiteral("删除信息"), QStringLiteral("新 单"),
                                    QStringLiteral("输入信息"), QStringLiteral("打 印")})
            buttons->addWidget(new QPushButton(text, central));
        layout->addLayout(buttons);
        setCentralWidget(central);
        statusBar()->addWidget(new QLabel(QStringLiteral("Tagmill 中药饮片标签（合格证）打印系统")), 1);
        statusBar()->addPermanentWidget(new QLabel(QStringLiteral("2026年12月14日")));
        statusBar()->addPermanentWidget(new QLabel(QStringLiteral("12:00:00")));
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Fonts::addOwnFaces(TAGMILL_OWN_FACES);
    Fonts::installSubstitutions();
    QApplication::setFont(Fonts::screenSong(10.5));
    Window window;
    window.showMaximized();
    return app.exec();
}
