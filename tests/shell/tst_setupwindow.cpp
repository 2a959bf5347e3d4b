/*
 * Runs the program from its start through the set-up window to the main window, and checks how the
 * order in table sz decides which window appears and how confirming writes it. A test first
 * prepares sz, then calls start(), since the choice of window depends on what the database holds
 * at that moment. It then works the combo boxes and Command1, and reads the outcome from the
 * windows, the recorded messages and the table.
 */
#include "data/connection.h"
#include "support/testdatabase.h"
#include "support/testinput.h"
#include "support/testprogram.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace
{
const QString selectOrder = QStringLiteral("select * from sz");
// Eight values for seven boxes: the eighth is empty even in a complete order.
const QString completeOrder =
    QStringLiteral("insert into sz values ('品名','产地','规格','数量','批号','检验员','生产日期','')");
} // namespace

class TestSetupWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUp_data();
    void startUp();
    void emptyBoxIsRefused_data();
    void emptyBoxIsRefused();
    void confirmStoresTheOrder_data();
    void confirmStoresTheOrder();
    void closingWithoutConfirmEndsTheProgram();

private:
    void start();
    // Looked up afresh at each call; the tests count on null when the window is not there.
    QWidget* setup() const { return m_program->find(WindowId::Setup); }
    QWidget* main() const { return m_program->find(WindowId::Main); }
    QComboBox* combo(int n) const { return setup()->findChild<QComboBox*>(QStringLiteral("Combo%1").arg(n)); }

    // Owns what the two pointers below refer to. They are valid from init() until cleanup() resets
    // it.
    std::unique_ptr<TestProgram> m_program;
    TestDatabase* m_db = nullptr;
    MessageRecorder* m_messages = nullptr;
};

// Qt Test calls this before each data row, so no row sees the orders or messages of another.
void TestSetupWindow::init()
{
    m_program = std::make_unique<TestProgram>();
    m_db = &m_program->db();
    m_messages = &m_program->messages();
}

void TestSetupWindow::cleanup()
{
    // Ends the old program before the next init(). Assigning over it there would build the new one
    // while the old still existed.
    m_program.reset();
}

// The program's start: the first window shown.
void TestSetupWindow::start()
{
    m_program->start();
}

void TestSetupWindow::startUp_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("setupShown");

    QTest::newRow("empty table") << QStringList() << true << true;
    QTest::newRow("complete order") << QStringList{completeOrder} << true << false;
    QTest::newRow("fourth item empty")
        << QStringList{QStringLiteral(
               "insert into sz values ('品名','产地','规格','','批号','检验员','生产日期','')")}
        << true << true;
    // NULL and '' are told apart: the '' in the row above brings the set-up window up, the NULL
    // here does not.
    QTest::newRow("item with no value is not missing")
        << QStringList{QStringLiteral(
               "insert into sz values ('品名','产地',NULL,'数量','批号','检验员','生产日期',NULL)")}
        << true << false;
    QTest::newRow("only the first row counts")
        << QStringList{completeOrder, QStringLiteral("insert into sz values ('','','','','','','','')")}
        << true << false;
    QTest::newRow("table missing") << QStringList{QStringLiteral("drop table sz")} << true << true;
    QTest::newRow("file missing") << QStringList() << false << true;
}

void TestSetupWindow::startUp()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, fileThere);
    QFETCH(bool, setupShown);
    for (const QString& sql : statements)
        m_db->exec(sql);
    // Points the program at a name in the test's folder where no file is. This has to come before
    // start().
    if (!fileThere)
        Database::setFile(m_db->folder() + QStringLiteral("/missing.mdb"));

    start();
    // With the order stored the set-up window is not even built.
    QCOMPARE(setup() != nullptr, setupShown);
    // Either window may be null, so each is tested before isVisible(). For a complete order
    // setup() is null, giving false, and the main window must be visible.
    QCOMPARE(setup() && setup()->isVisible(), setupShown);
    QCOMPARE(main() && main()->isVisible(), !setupShown);
    // Holds for the missing table and the missing file too: both lead to the set-up window without
    // a message.
    QVERIFY(m_messages->texts().isEmpty());
}

void TestSetupWindow::emptyBoxIsRefused_data()
{
    QTest::addColumn<QList<int>>("emptyBoxes");
    QTest::addColumn<int>("focusBox");
    QTest::addColumn<QString>("message");

    QTest::newRow("Combo4") << QList<int>{4} << 4 << QStringLiteral("字段C不能为空！");
    QTest::newRow("Combo1") << QList<int>{1} << 1 << QStringLiteral("品名不能为空！");
    // The boxes are listed out of order on purpose: the lowest number, 3, is reported, not the 6
    // that stands first.
    QTest::newRow("several: the first counts")
        << QList<int>{6, 3, 7} << 3 << QStringLiteral("字段B不能为空！");
}

void TestSetupWindow::emptyBoxIsRefused()
{
    QFETCH(QList<int>, emptyBoxes);
    QFETCH(int, focusBox);
    QFETCH(QString, message);

    start();
    QWidget* w = setup();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // check below needs this.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Filled boxes each take a different item, box n taking index n - 1. With box 4 empty the
    // indexes are 0, 1, 2, -1, 4, 5, 6.
    for (int n = 1; n <= 7; ++n)
        combo(n)->setCurrentIndex(emptyBoxes.contains(n) ? -1 : n - 1);
    for (int n : emptyBoxes)
        combo(n)->setEditText(QString());

    w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(m_messages->lastTitle(), QStringLiteral("Tagmill"));
    QTRY_COMPARE(QApplication::focusWidget(), combo(focusBox));
    // A refusal stores nothing, keeps the set-up window open and does not go on to the main
    // window.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from sz")).toInt(), 0);
    QVERIFY(setup()->isVisible());
    QVERIFY(!main());
}

void TestSetupWindow::confirmStoresTheOrder_data()
{
    QTest::addColumn<QStringList>("statements");

    QTest::newRow("empty table") << QStringList();
    // An incomplete first row would otherwise shadow every order confirmed
    // after it.
    QTest::newRow("incomplete first row") << QStringList{
        QStringLiteral("insert into sz values ('品名','产地','规格','','批号','检验员','生产日期','')")};
}

void TestSetupWindow::confirmStoresTheOrder()
{
    QFETCH(QStringList, statements);
    for (const QString& sql : statements)
        m_db->exec(sql);

    start();
    // A QPointer turns null when its window is deleted, which the wait after the click relies on.
    QPointer<QWidget> w = setup();
    QVERIFY(w->isVisible());
    // Indexes into the boxes' lists, out of their usual order so that a value stored in the wrong
    // column shows: box 2 takes index 3, 数量, and box 4 index 1, 产地. Box 5 takes no item and is
    // typed into, its trailing space to be kept.
    const int picks[7] = {0, 3, 2, 1, -1, 7, 6};
    for (int n = 1; n <= 7; ++n)
        combo(n)->setCurrentIndex(picks[n - 1]);
    combo(5)->setEditText(QString());
    TestInput::type(combo(5)->lineEdit(), QStringLiteral("等级 "));

    w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("字段信息设置成功!")});
    QTRY_VERIFY(!w);
    QVERIFY(main() && main()->isVisible());
    const auto rows = m_db->rows(selectOrder);
    // One row even where an incomplete one stood before: the confirmed order replaces it.
    QCOMPARE(rows.size(), 1);
    const QVector<QVariant> stored{QStringLiteral("品名"),     QStringLiteral("数量"),
                                   QStringLiteral("规格"),     QStringLiteral("产地"),
                                   QStringLiteral("等级 "),    QStringLiteral("有效日期"),
                                   QStringLiteral("生产日期"), QStringLiteral("")};
    QCOMPARE(rows.first(), stored);
    // A null string equals an empty one in Qt, so the comparison above would let NULL through in
    // the eighth column.
    QVERIFY(!rows.first().last().isNull());

    // Starting again on the same database shows that the stored order counts as complete.
    start();
    QVERIFY(!setup());
    QVERIFY(main()->isVisible());
}

void TestSetupWindow::closingWithoutConfirmEndsTheProgram()
{
    start();
    setup()->close();
    // Closing the window unconfirmed ends the program with exit code 0, as an ordinary end and not
    // a failure.
    QCOMPARE(m_messages->endedWith(), 0);
}

QTEST_MAIN(TestSetupWindow)
#include "tst_setupwindow.moc"
