/*
 * Drives the main window as a user would, inside a TestProgram made anew for each test, and checks
 * what it shows against what the database holds. Most tests fill the queue first, open the window
 * with openMain(), find its widgets by object name and click them, then compare the count label,
 * the grid and the "back" table. Filling comes before opening because the window reads the queue
 * as it loads. Answers to questions are set before the click that raises them, since the question
 * is dealt with during the click. One test leaves the window out and compares the toolbar drawing
 * of two styles.
 */
#include "data/dberror.h"
#include "data/printqueue.h"
#include "shell/mainwindow.h"
#include "shell/programicon.h"
#include "shell/programstyle.h"
#include "support/testdatabase.h"
#include "support/testprogram.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionToolBar>
#include <QTableView>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countAtLoad();
    void toolbarPicturesAndGridCaptionsAreShown();
    void toolbarIsDrawnAsTheDesktopStyleDrawsIt_data();
    void toolbarIsDrawnAsTheDesktopStyleDrawsIt();
    void deleteAsksFirst();
    void deleteOnEmptyQueue();
    void newSheetEmptiesQueueAndClosesChildren();
    void newSheetReportsAFailedClear();
    void exitAsksFirst();
    void windowsStayInFrontOfTheMainWindow();
    void longQueueIsReadAsItIsShown();
    void deleteMeetsAnotherCopysNewSheet();
    void comingBackShowsTheStoredQueue_data();
    void comingBackShowsTheStoredQueue();

private:
    MainWindow* openMain();
    QString count() const;

    std::unique_ptr<TestProgram> m_program;
    // Both this and m_messages point into m_program, which owns them; they are valid from init()
    // until cleanup().
    TestDatabase* m_db = nullptr;
    MessageRecorder* m_messages = nullptr;
};

void TestMainWindow::init()
{
    // A new program for each test, so no queue rows, windows or recorded messages carry over from
    // the one before.
    m_program = std::make_unique<TestProgram>();
    m_db = &m_program->db();
    m_messages = &m_program->messages();
}

void TestMainWindow::cleanup()
{
    m_program.reset();
}

MainWindow* TestMainWindow::openMain()
{
    // Null if the window shown is not a MainWindow, which countAtLoad() checks before it goes on.
    return qobject_cast<MainWindow*>(m_program->windows().show(WindowId::Main));
}

QString TestMainWindow::count() const
{
    // Looked up at each call and not kept, because a new sheet replaces the main window. Without a
    // main window the result is an empty string, which differs from "0".
    QWidget* main = m_program->find(WindowId::Main);
    return main ? main->findChild<QLabel*>(QStringLiteral("Label2"))->text() : QString();
}

void TestMainWindow::countAtLoad()
{
    m_db->queueLabels(3, QStringLiteral("当归"), true);
    MainWindow* w = openMain();
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("frmMain"));
    QCOMPARE(count(), QStringLiteral("3"));
    QCOMPARE(w->findChild<QTableView*>(QStringLiteral("DataGrid1"))->model()->rowCount(), 3);
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
}

void TestMainWindow::toolbarPicturesAndGridCaptionsAreShown()
{
    MainWindow* w = openMain();
    QList<QImage> pictures;
    for (const char* key : {"a", "b", "c"}) {
        const QIcon icon = w->findChild<QAction*>(QStringLiteral("Toolbar1_") + QLatin1String(key))->icon();
        const QImage picture = icon.pixmap(32).toImage();
        QCOMPARE(picture.size(), QSize(32, 32));
        // Counts the pixels that are not fully transparent: over 100 of the 1024 must be drawn, so
        // an icon that failed to load or came out blank is caught.
        int drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                drawn += qAlpha(picture.pixel(x, y)) > 0;
        QVERIFY2(drawn > 100, key);
        // Compared with the pictures gathered so far, so two buttons sharing one picture fail.
        QVERIFY(!pictures.contains(picture));
        QVERIFY(icon.pixmap(32, QIcon::Disabled).toImage() != picture);
        pictures << picture;
    }
    // The windows' icon, drawn as each size is shown, is the program's picture.
    const QIcon windowIcon = ProgramIcon::icon();
    for (int size : ProgramIcon::sizes()) {
        QVERIFY(windowIcon.availableSizes().contains(QSize(size, size)));
        QCOMPARE(windowIcon.pixmap(size).toImage(), ProgramIcon::picture(size));
    }

    // Each caption fits its column at its shortest.
    auto* grid = w->findChild<QTableView*>(QStringLiteral("DataGrid1"));
    const QHeaderView* header = grid->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
        // The size hint takes in the margins around the text, so it has to be larger than the bare
        // caption's width, not merely equal.
        QVERIFY2(header->sectionSizeHint(column) > header->fontMetrics().horizontalAdvance(caption),
                 qPrintable(caption));
    }
    QVERIFY(header->sizeHint().height() > header->fontMetrics().height());
}

void TestMainWindow::toolbarIsDrawnAsTheDesktopStyleDrawsIt_data()
{
    // Each row gives the toolbar's place in the window, its place among the toolbars on its line,
    // and the number of device pixels to a logical one.
    QTest::addColumn<Qt::ToolBarArea>("area");
    QTest::addColumn<QStyleOptionToolBar::ToolBarPosition>("line");
    QTest::addColumn<int>("scale");
    QTest::newRow("the only toolbar") << Qt::TopToolBarArea << QStyleOptionToolBar::OnlyOne << 1;
    QTest::newRow("first of several") << Qt::TopToolBarArea << QStyleOptionToolBar::Beginning << 1;
    QTest::newRow("between two") << Qt::TopToolBarArea << QStyleOptionToolBar::Middle << 1;
    QTest::newRow("last of several") << Qt::TopToolBarArea << QStyleOptionToolBar::End << 1;
    QTest::newRow("at the bottom") << Qt::BottomToolBarArea << QStyleOptionToolBar::OnlyOne << 1;
    QTest::newRow("on a screen twice as fine") << Qt::TopToolBarArea << QStyleOptionToolBar::OnlyOne << 2;
}

// The program draws the main window's toolbar itself, over the desktop's
// Fusion style: pixel for pixel as Fusion would.
void TestMainWindow::toolbarIsDrawnAsTheDesktopStyleDrawsIt()
{
    QFETCH(Qt::ToolBarArea, area);
    QFETCH(QStyleOptionToolBar::ToolBarPosition, line);
    QFETCH(int, scale);
    const ProgramStyle program;
    // The comparison means something only if the program's style is built on the same style it is
    // compared with.
    QCOMPARE(program.baseStyle()->name().toLower(), QStringLiteral("fusion"));
    // QStyleFactory::create() hands ownership to the caller.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));

    QMainWindow window;
    QToolBar* bar = window.addToolBar(QStringLiteral("Toolbar1"));
    QStyleOptionToolBar option;
    option.initFrom(bar);
    // Set in from the image's corner, with room left on all sides, so that a style which ignores
    // the offset or paints outside its rectangle gives a different picture.
    option.rect = QRect(3, 2, 200, 70);
    option.state |= QStyle::State_Horizontal;
    option.toolBarArea = area;
    option.positionOfLine = line;
    const auto drawn = [&](const QStyle& style) {
        QImage image(210 * scale, 80 * scale, QImage::Format_RGB32);
        // With the ratio set, the painter keeps to logical coordinates: at scale 2 the image is
        // 420 by 160 pixels, yet the same option rectangle fits it.
        image.setDevicePixelRatio(scale);
        // A shade darker than the window's own colour, so that it shows where a style has painted
        // and where it has left the ground alone.
        image.fill(option.palette.window().color().darker(110));
        QPainter painter(&image);
        style.drawControl(QStyle::CE_ToolBar, &option, &painter, bar);
        return image;
    };
    const QImage expected = drawn(*fusion);
    // pixel() counts device pixels. The rectangle's top row is 2 * scale and the row above it is
    // ground: rows 4 and 3 at scale 2. Had Fusion painted nothing there, two blank images could
    // match and prove nothing.
    QVERIFY(expected.pixel(50, 2 * scale) != expected.pixel(50, 2 * scale - 1)); // Fusion drew a line
    QCOMPARE(drawn(program), expected);
}

void TestMainWindow::deleteAsksFirst()
{
    m_db->queueLabels(5, QStringLiteral("当归"), true);
    MainWindow* w = openMain();
    auto* grid = w->findChild<QTableView*>(QStringLiteral("DataGrid1"));
    // The delete acts on the grid's current row. Rows count from 0 and the labels from 1, so row 2
    // is 当归3, the one looked for in the table below.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    auto* del = w->findChild<QPushButton*>(QStringLiteral("Command4"));

    m_messages->answerNext(false);
    del->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("真的要删除该商品信息吗？"));
    QCOMPARE(m_messages->lastTitle(), QStringLiteral("Orvane"));
    // After a "no" the count is as it was; the same button with a "yes" then takes one label away.
    QCOMPARE(count(), QStringLiteral("5"));

    m_messages->answerNext(true);
    del->click();
    QCOMPARE(count(), QStringLiteral("4"));
    // Checked by name as well as by number, since a count of 4 would also result from deleting the
    // wrong label.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back where 第1项 = '当归3'")).toInt(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back")).toInt(), 4);
}

void TestMainWindow::deleteOnEmptyQueue()
{
    MainWindow* w = openMain();
    // A "yes" is ready in case the question comes up, so that a delete with no row to act on would
    // be carried through.
    m_messages->answerNext(true);
    w->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    QCOMPARE(count(), QStringLiteral("0"));
    // -1 means the program has not been ended; exitAsksFirst() shows it turning to 0 on a
    // confirmed exit.
    QCOMPARE(m_messages->endedWith(), -1);
}

void TestMainWindow::newSheetEmptiesQueueAndClosesChildren()
{
    m_db->queueLabels(4, QStringLiteral("当归"), true);
    // A bare QWidget is enough here, as the test looks only at whether the window is closed.
    m_program->windows().registerWindow(WindowId::LabelEntry, [] { return new QWidget; });
    MainWindow* w = openMain();
    // QPointer becomes null when the widget is destroyed, so the check after the click proves that
    // the window is gone and not just hidden.
    QPointer<QWidget> entry = m_program->windows().show(WindowId::LabelEntry);
    QVERIFY(entry);
    w->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    // Waits with the event loop running, as the widget may be destroyed only after the click has
    // returned.
    QTRY_VERIFY(!entry);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back")).toInt(), 0);
    // Fetched again instead of using w, which may no longer exist once the new sheet has been
    // started.
    QWidget* fresh = m_program->find(WindowId::Main);
    QVERIFY(fresh && fresh->isVisible());
    QCOMPARE(count(), QStringLiteral("0"));
    QVERIFY(m_messages->texts().isEmpty());
}

void TestMainWindow::newSheetReportsAFailedClear()
{
    m_db->queueLabels(2, QStringLiteral("当归"), true);
    // The trigger makes SQLite abort any delete from the table with the error text "kept", which
    // must then reach the user's message.
    m_db->exec(
        QStringLiteral("create trigger keep before delete on back begin select raise(abort, 'kept'); end"));
    MainWindow* w = openMain();
    QVERIFY(!w->clearQueue());
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("kept")), qPrintable(m_messages->lastText()));
    // A failed clear leaves the rows in place, so the window must go on showing 2 and the program
    // must keep running.
    QCOMPARE(count(), QStringLiteral("2"));
    QCOMPARE(m_messages->endedWith(), -1);
}

void TestMainWindow::exitAsksFirst()
{
    MainWindow* w = openMain();
    // First a "no", which must leave the program running, then a "yes" to the same action, which
    // ends it with code 0.
    m_messages->answerNext(false);
    w->findChild<QAction*>(QStringLiteral("Toolbar1_c"))->trigger();
    QCOMPARE(m_messages->lastText(), QStringLiteral("真的要退出系统吗?"));
    QCOMPARE(m_messages->endedWith(), -1);
    m_messages->answerNext(true);
    w->findChild<QAction*>(QStringLiteral("Toolbar1_c"))->trigger();
    QCOMPARE(m_messages->endedWith(), 0);
}

// Every window the main window opens has it as its owner, so that one click
// on the full-screen main window does not hide it; they stay modeless, and
// keep their owner when "新 单" makes the main window anew.
void TestMainWindow::windowsStayInFrontOfTheMainWindow()
{
    QWidget* main = openMain();
    const WindowId owned[] = {WindowId::LabelEntry, WindowId::Products, WindowId::PrintSettings,
                              WindowId::Report};
    for (WindowId id : owned) {
        QWidget* w = m_program->windows().show(id);
        // A widget has a window handle only once its native window exists, and the owner is
        // recorded on that handle, so it is checked before use.
        QVERIFY(w && w->windowHandle());
        QCOMPARE(w->windowHandle()->transientParent(), main->windowHandle());
        QCOMPARE(w->windowModality(), Qt::NonModal);
    }
    // Opening one that is open brings it to the front, the same window.
    QWidget* products = m_program->find(WindowId::Products);
    QCOMPARE(m_program->windows().show(WindowId::Products), products);

    main->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    // From here the owner to compare with is the new main window; the pointer taken at the start
    // belongs to the one before the click.
    QWidget* fresh = m_program->find(WindowId::Main);
    QVERIFY(fresh);
    // Waits, as Products may not be there at the moment the click returns.
    QTRY_VERIFY(m_program->find(WindowId::Products));
    QCOMPARE(m_program->find(WindowId::Products)->windowHandle()->transientParent(), fresh->windowHandle());
}

// The other copy started a new sheet and saved a label while this window
// still showed the old queue: the delete must not reach the new label.
void TestMainWindow::deleteMeetsAnotherCopysNewSheet()
{
    m_db->queueLabels(3, QStringLiteral("当归"), true);
    MainWindow* w = openMain();
    auto* grid = w->findChild<QTableView*>(QStringLiteral("DataGrid1"));
    grid->setCurrentIndex(grid->model()->index(0, 0));

    // A second PrintQueue on the same database plays the other copy. It empties the queue and
    // stores one label, while the grid still shows the three old rows with the first one picked.
    PrintQueue other;
    other.load();
    other.clear();
    QCOMPARE(other.appendCopies({QStringLiteral("别的"), {}, {}, {}, {}, {}, {}}, 1, 16),
             PrintQueue::Append::Stored);

    m_messages->answerNext(true);
    w->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    QCOMPARE(m_messages->lastTitle(), QStringLiteral("Tagmill"));
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("另一个正在运行的 Tagmill")),
             qPrintable(m_messages->lastText()));
    QVERIFY(m_messages->lastText().contains(QStringLiteral("没有删除")));
    // group_concat joins the names of all rows left, so this one comparison shows both that the
    // new label survived and that nothing else is there.
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(第1项) from back")).toString(),
             QStringLiteral("别的"));
    // The refused delete must also bring the window up to date: the three old rows give way to the
    // one stored.
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("别的"));
    QCOMPARE(count(), QStringLiteral("1"));
    QCOMPARE(m_messages->endedWith(), -1);
}

void TestMainWindow::comingBackShowsTheStoredQueue_data()
{
    QTest::addColumn<QStringList>("meantime");
    QTest::addColumn<QString>("countAfter");
    QTest::addColumn<QString>("currentAfter"); // the first line of the grid's current row
    QTest::newRow("nothing changed") << QStringList() << "3"
                                     << "当归3";
    // Three labels, two added and one removed, make 4. The removed 当归1 stood above the picked 当归3,
    // so the pick has to follow the label and not its old row number.
    QTest::newRow("labels added and one removed")
        << QStringList{"insert into back (第1项, 记录个数) values ('别的', 3)",
                       "insert into back (第1项, 记录个数) values ('又一个', 4)",
                       "delete from back where 第1项 = '当归1'"}
        << "4"
        << "当归3";
    // The label's second column changes while it is picked, so it must still be recognised
    // although its row no longer reads the same.
    QTest::newRow("picked label changed")
        << QStringList{"update back set 第2项 = '四川' where 第1项 = '当归3'"} << "3"
        << "当归3";
    // As when the user has picked none: the first row.
    QTest::newRow("picked label removed") << QStringList{"delete from back where 第1项 = '当归3'"} << "2"
                                          << "当归1";
}

// Another copy changes the queue while the user works in another window;
// coming back to the main window shows the queue as stored, with the picked
// label still picked where it is still there.
void TestMainWindow::comingBackShowsTheStoredQueue()
{
    QFETCH(QStringList, meantime);
    QFETCH(QString, countAfter);
    QFETCH(QString, currentAfter);
    m_db->queueLabels(3, QStringLiteral("当归"), true);
    MainWindow* w = openMain();
    // The window has to be active first, or the later activation would not count as coming back to
    // it.
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* grid = w->findChild<QTableView*>(QStringLiteral("DataGrid1"));
    grid->setCurrentIndex(grid->model()->index(2, 0));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));

    for (const QString& sql : meantime)
        m_db->exec(sql);
    // The changes are in the database, but the main window is not active and still shows the count
    // it loaded, in every one of the cases.
    QCOMPARE(count(), QStringLiteral("3"));

    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Waits, since the window may read the queue again a little after it becomes active.
    QTRY_COMPARE(count(), countAfter);
    QCOMPARE(grid->model()->rowCount(), countAfter.toInt());
    const QModelIndex current = grid->currentIndex();
    // Column 0 of the current row is read whichever column is current; with no current row the
    // result is an empty string.
    QCOMPARE(current.isValid() ? grid->model()->index(current.row(), 0).data().toString() : QString(),
             currentAfter);
    // For the changed label the new text must be in the grid, which shows that the row was read
    // again and not just kept.
    if (!meantime.isEmpty() && meantime.first().startsWith(QStringLiteral("update")))
        QCOMPARE(grid->model()->index(current.row(), 1).data().toString(), QStringLiteral("四川"));
    QVERIFY(m_messages->texts().isEmpty());
}

// A long queue opens at once: the count is the stored one, the grid reads
// the rows a page at a time as the user scrolls, and a delete far down
// reaches the row shown.
void TestMainWindow::longQueueIsReadAsItIsShown()
{
    m_db->queueLabels(450, QStringLiteral("当归"), true);
    MainWindow* w = openMain();
    auto* grid = w->findChild<QTableView*>(QStringLiteral("DataGrid1"));
    QCOMPARE(count(), QStringLiteral("450"));
    // Fewer rows than the count shows: the label's number comes from the stored queue, not from
    // the rows the grid has read so far.
    QVERIFY(grid->model()->rowCount() < 450);
    // Asks for more rows until the model has none left, as a view does while the user scrolls to
    // the end.
    while (grid->model()->canFetchMore(QModelIndex()))
        grid->model()->fetchMore(QModelIndex());
    QCOMPARE(grid->model()->rowCount(), 450);
    QCOMPARE(grid->model()->index(449, 0).data().toString(), QStringLiteral("当归450"));

    // Row 399 is 当归400, far enough down that it is reached only because the rows were fetched
    // above.
    grid->setCurrentIndex(grid->model()->index(399, 0));
    m_messages->answerNext(true);
    w->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back where 第1项 = '当归400'")).toInt(), 0);
    QCOMPARE(count(), QStringLiteral("449"));
}

// Unlike a test without windows, this one needs the full application object, because it creates
// widgets.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
