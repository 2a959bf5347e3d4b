/*
 * Drives the product window through its own boxes, buttons and grid, then compares what the window
 * shows with what table hwxx holds. Qt Test calls init and cleanup around each test function and
 * each data row, so a row starts with a fresh program and leaves nothing to the next. The private
 * helpers find widgets by object name, and the recorder supplies answers to questions and keeps
 * the messages the window raises. Changes made straight through the database object stand in for a
 * second running copy of the program. The tests therefore check three places after an action: the
 * boxes, the grid and the stored rows.
 */
#include "support/testdatabase.h"
#include "support/testinput.h"
#include "support/testprogram.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The product window driven as a user drives it, over a database holding
// the sample products.
class TestProductWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnceWithEmptyBoxes();
    void codeFromNameAndEnterPath_data();
    void codeFromNameAndEnterPath();
    void saveRefusesEmptyBoxes_data();
    void saveRefusesEmptyBoxes();
    void saveAppendsToShownListAndEmptiesBoxes();
    void refusedRowKeepsTheBoxes();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void searchBoxesEmptyEachOther();
    void anyTextSearchesSafely_data();
    void anyTextSearchesSafely();
    void editingAfterModifyReachesTheTable();
    void writesAfterAnotherCopyChangedProducts_data();
    void writesAfterAnotherCopyChangedProducts();
    void searchesSeeAnotherCopysProducts();

private:
    QWidget* open();
    QLineEdit* box(const char* name) const;
    QTableView* grid() const;
    QStringList shownColumn(int column) const;
    void click(const char* name) const;

    // This owns the program; the three raw pointers below only borrow from it. They are set again
    // in init and must not be used once cleanup has reset the program.
    std::unique_ptr<TestProgram> m_program;
    TestDatabase* m_db = nullptr;
    MessageRecorder* m_messages = nullptr;
    QWidget* m_window = nullptr;
};

// Runs before each data row as well as each plain test, so a product saved or deleted in one row
// is not seen by the next. The window is opened last because open works through m_program.
void TestProductWindow::init()
{
    m_program = std::make_unique<TestProgram>(true);
    m_db = &m_program->db();
    m_messages = &m_program->messages();
    m_window = open();
}

void TestProductWindow::cleanup()
{
    m_program.reset();
}

QWidget* TestProductWindow::open()
{
    QWidget* w = m_program->windows().show(WindowId::Products);
    w->activateWindow();
    // QVERIFY leaves its function with a bare return, which would not compile in a function that
    // returns a pointer, so it sits in a lambda of its own. A window that never becomes active is
    // recorded as a failure, but the pointer is still returned.
    [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
    return w;
}

QLineEdit* TestProductWindow::box(const char* name) const
{
    // Gives null if no line edit has this object name. The tests use the result directly, so a
    // name passed here must belong to a QLineEdit in the window.
    return m_window->findChild<QLineEdit*>(QLatin1String(name));
}

QTableView* TestProductWindow::grid() const
{
    return m_window->findChild<QTableView*>(QStringLiteral("DataGrid1"));
}

// Reads the shown text of one column from top to bottom, so comparing the list checks the order of
// the rows as well as their content.
QStringList TestProductWindow::shownColumn(int column) const
{
    QStringList values;
    const QAbstractItemModel* model = grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, column).data().toString();
    return values;
}

// Picture buttons are clicked on their click areas, where the user's mouse is.
void TestProductWindow::click(const char* name) const
{
    QWidget* target = m_window->findChild<QWidget*>(QLatin1String(name));
    // A missing widget records a failure and leaves only this helper; the calling test goes on to
    // its next line.
    QVERIFY(target);
    // Check1 is a QCheckBox and not a QPushButton, so it takes the mouse branch. The point is in
    // the target's own coordinates, hence rect() and not geometry().
    if (auto* button = qobject_cast<QPushButton*>(target))
        button->click();
    else
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
}

void TestProductWindow::opensOnceWithEmptyBoxes()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("hwxx"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("商品资料"));
    QVERIFY(!(m_window->windowFlags() & Qt::WindowMaximizeButtonHint));
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text9", "Text10"})
        QVERIFY2(box(name)->text().isEmpty(), name);
    QVERIFY(m_window->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
    // Text1 is locked because Check1 starts checked; tests that type a code of their own must
    // click Check1 first.
    QVERIFY(!box("Text1")->isEnabled());
    QCOMPARE(grid()->model()->rowCount(), m_db->scalar(QStringLiteral("select count(*) from hwxx")).toInt());
    QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("品名"));
    // Qt reports BitmapCursor for a cursor made from a picture, so this tells a custom cursor from
    // the standard shapes.
    for (const char* area : {"Image5", "Image6", "Image7"})
        QCOMPARE(m_window->findChild<QWidget*>(QLatin1String(area))->cursor().shape(), Qt::BitmapCursor);
    // Asking for the same window id again must give the same widget, not a second window.
    QCOMPARE(open(), m_window);
}

// afterName is the box that has the focus after Enter in the name box, and afterSave the one that
// has it after the save. Both differ between the rows because a locked Text1 cannot take the
// focus.
void TestProductWindow::codeFromNameAndEnterPath_data()
{
    QTest::addColumn<bool>("autoCode");
    QTest::addColumn<QString>("afterName");
    QTest::addColumn<QString>("afterSave");
    QTest::newRow("code made: name to origin") << true << QStringLiteral("Text3") << QStringLiteral("Text2");
    QTest::newRow("code typed: name to code") << false << QStringLiteral("Text1") << QStringLiteral("Text1");
}

void TestProductWindow::codeFromNameAndEnterPath()
{
    QFETCH(bool, autoCode);
    QFETCH(QString, afterName);
    QFETCH(QString, afterSave);
    if (!autoCode)
        click("Check1");
    QCOMPARE(box("Text1")->isEnabled(), !autoCode);

    box("Text2")->setFocus();
    TestInput::type(box("Text2"), QStringLiteral("当归"));
    // Expected in both rows: typing the name makes the code even when Check1 is off. 当归 gives one
    // initial for each character, d and g.
    QCOMPARE(box("Text1")->text(), QStringLiteral("dg"));
    TestInput::pressEnter(box("Text2"));
    QCOMPARE(QApplication::focusWidget()->objectName(), afterName);
    if (!autoCode) {
        // TestInput::type adds to what the box holds, as the later 片 shows by turning 当归 into 当归片
        // and the code into dgp. Without this clear, dg01 would follow the dg already there.
        box("Text1")->clear();
        TestInput::type(box("Text1"), QStringLiteral("dg01"));
        TestInput::pressEnter(box("Text1"));
        QCOMPARE(QApplication::focusWidget(), box("Text3"));
        // A later change of the name makes the code afresh.
        TestInput::type(box("Text2"), QStringLiteral("片"));
        QCOMPARE(box("Text1")->text(), QStringLiteral("dgp"));
    }
    TestInput::pressEnter(box("Text3"));
    QCOMPARE(QApplication::focusWidget(), box("Text4"));
    TestInput::pressEnter(box("Text4"));
    QCOMPARE(QApplication::focusWidget(), box("Text5"));
    // Enter in the inspector box saves; the next product starts where its
    // first box can take typing.
    TestInput::pressEnter(box("Text5"));
    QCOMPARE(m_messages->lastText(), QStringLiteral("商品信息资料添加成功！"));
    QCOMPARE(QApplication::focusWidget()->objectName(), afterSave);
}

// The first row relies on 茯苓 yielding no code, so a filled name still leaves Text1 empty. The
// second fixes the order of the checks: with both boxes empty, only the message about the code
// appears.
void TestProductWindow::saveRefusesEmptyBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("茯苓 has no initials")
        << QStringLiteral("茯苓") << QString() << QStringLiteral("商品编码不能为空！");
    QTest::newRow("both empty: the code first")
        << QString() << QString() << QStringLiteral("商品编码不能为空！");
    QTest::newRow("code without name")
        << QString() << QStringLiteral("xyz") << QStringLiteral("商品名称不能为空！");
}

void TestProductWindow::saveRefusesEmptyBoxes()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, message);
    const int before = m_db->scalar(QStringLiteral("select count(*) from hwxx")).toInt();
    TestInput::type(box("Text2"), name);
    if (!code.isEmpty()) {
        // Unlocks Text1, which takes no typing while Check1 is checked. The rows without a code
        // leave Check1 alone.
        click("Check1");
        TestInput::type(box("Text1"), code);
    }
    // Text5 serves twice: Enter in it starts the save, and its text shows afterwards that a
    // refused save leaves the boxes filled.
    TestInput::type(box("Text5"), QStringLiteral("张明"));
    TestInput::pressEnter(box("Text5"));
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(m_messages->lastTitle(), QStringLiteral("Tagmill"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from hwxx")).toInt(), before);
    QCOMPARE(box("Text5")->text(), QStringLiteral("张明"));
}

void TestProductWindow::saveAppendsToShownListAndEmptiesBoxes()
{
    // A search is showing; the saved product joins the end of that list. Its
    // code dg is stored already and is stored again.
    TestInput::type(box("Text10"), QStringLiteral("甘"));
    const QStringList shown = shownColumn(1);
    QCOMPARE(shown, QStringList{QStringLiteral("甘草")});
    // Turning Check1 off leaves Text1 enabled, which is why the focus is expected there after the
    // save. The code dg still comes from the name typed next.
    click("Check1");
    TestInput::type(box("Text2"), QStringLiteral("当归"));
    TestInput::type(box("Text3"), QStringLiteral("岷县"));
    click("Command1");

    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("商品信息资料添加成功！")});
    QCOMPARE(m_messages->lastTitle(), QStringLiteral("Orvane"));
    // 当归 does not contain the searched 甘, so its presence shows that the saved row was added to
    // the list on show and not found by running the search again.
    QCOMPARE(shownColumn(1), shown + QStringList{QStringLiteral("当归")});
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5"})
        QVERIFY2(box(name)->text().isEmpty(), name);
    QCOMPARE(QApplication::focusWidget(), box("Text1"));
    const auto stored =
        m_db->rows(QStringLiteral("select * from hwxx where 品名 = '当归' and 产地 = '岷县'"));
    QCOMPARE(stored.size(), 1);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments. The two boxes left unfilled are stored as empty text.
    QCOMPARE(stored.first(), (QVector<QVariant>{"dg", "当归", "岷县", "", ""}));
    // One product with this code was there before and the save added another, so a code need not
    // be unique.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from hwxx where 商品编码 = 'dg'")).toInt(), 2);
}

void TestProductWindow::refusedRowKeepsTheBoxes()
{
    // The trigger makes every insert into hwxx fail with this text. That lets the test follow the
    // database's own error into the message, while the boxes, the grid and the table must stay as
    // they were.
    m_db->exec(QStringLiteral(
        "create trigger refuse before insert on hwxx begin select raise(abort, '磁盘已满'); end"));
    const int before = grid()->model()->rowCount();
    TestInput::type(box("Text2"), QStringLiteral("红花"));
    TestInput::type(box("Text3"), QStringLiteral("四川"));
    click("Command1");

    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY(m_messages->lastText().contains(QStringLiteral("磁盘已满")));
    QCOMPARE(m_messages->endedWith(), -1);
    QCOMPARE(box("Text1")->text(), QStringLiteral("hh"));
    QCOMPARE(box("Text2")->text(), QStringLiteral("红花"));
    QCOMPARE(box("Text3")->text(), QStringLiteral("四川"));
    QCOMPARE(grid()->model()->rowCount(), before);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from hwxx where 品名 = '红花'")).toInt(), 0);
}

void TestProductWindow::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the row") << false;
    QTest::newRow("Yes deletes the picked row") << true;
}

void TestProductWindow::deleteAsksFirst()
{
    QFETCH(bool, yes);
    const int before = grid()->model()->rowCount();
    // The delete works on the grid's current row, so a row must be picked before the button is
    // clicked.
    grid()->setCurrentIndex(grid()->model()->index(2, 0));
    // Read before the delete, since the rows below move up afterwards and index 2 would then name
    // another product. The counts below also need this name to occur once in the table.
    const QString picked = grid()->model()->index(2, 1).data().toString();
    // The answer has to be waiting before the click, because the question is asked and answered
    // while the click is being handled.
    m_messages->answerNext(yes);
    click("Image7");
    QCOMPARE(m_messages->lastText(), QStringLiteral("真的要删除该商品商信息吗？"));
    QCOMPARE(m_messages->lastTitle(), QStringLiteral("Orvane"));
    QCOMPARE(grid()->model()->rowCount(), before - (yes ? 1 : 0));
    QCOMPARE(shownColumn(1).contains(picked), !yes);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from hwxx where 品名 = '%1'").arg(picked)).toInt(),
             yes ? 0 : 1);
}

// Text9 searches the code in column 0 and Text10 the name in column 1. Each search must empty the
// other box without losing its own text or its own result, so both boxes and the list are checked
// after each step.
void TestProductWindow::searchBoxesEmptyEachOther()
{
    TestInput::type(box("Text10"), QStringLiteral("黄"));
    QCOMPARE(shownColumn(1), (QStringList{QStringLiteral("黄芪"), QStringLiteral("黄芪片")}));

    TestInput::type(box("Text9"), QStringLiteral("d"));
    QCOMPARE(box("Text9")->text(), QStringLiteral("d"));
    QVERIFY(box("Text10")->text().isEmpty());
    // dg comes before dc, so the result is not sorted by code.
    QCOMPARE(shownColumn(0), (QStringList{QStringLiteral("dg"), QStringLiteral("dc")}));

    // The leading space stays in the box, yet 三七 is found: blanks are dropped for the search only
    // and the user's typing is left alone.
    TestInput::type(box("Text10"), QStringLiteral(" 三"));
    QCOMPARE(box("Text10")->text(), QStringLiteral(" 三"));
    QVERIFY(box("Text9")->text().isEmpty());
    QCOMPARE(shownColumn(1), QStringList{QStringLiteral("三七")});

    click("Command2");
    QVERIFY(box("Text9")->text().isEmpty() && box("Text10")->text().isEmpty());
    QCOMPARE(grid()->model()->rowCount(), m_db->scalar(QStringLiteral("select count(*) from hwxx")).toInt());
    QVERIFY(m_messages->texts().isEmpty());
}

void TestProductWindow::anyTextSearchesSafely_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quote") << QStringLiteral("'");
    QTest::newRow("quotes and SQL") << QStringLiteral("';drop table hwxx;--");
    QTest::newRow("percent") << QStringLiteral("%");
    QTest::newRow("backslash") << QStringLiteral("\\");
}

// None of these texts occurs in a sample code or name, so the right answer is an empty grid. A
// percent sign taken as a wildcard would list products instead, and the final count would fail if
// the SQL text had been run and the table dropped.
void TestProductWindow::anyTextSearchesSafely()
{
    QFETCH(QString, text);
    for (const char* name : {"Text9", "Text10"}) {
        TestInput::type(box(name), text);
        QCOMPARE(grid()->model()->rowCount(), 0);
    }
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(m_messages->endedWith(), -1);
    click("Command2");
    QCOMPARE(grid()->model()->rowCount(), m_db->scalar(QStringLiteral("select count(*) from hwxx")).toInt());
}

void TestProductWindow::editingAfterModifyReachesTheTable()
{
    QAbstractItemModel* model = grid()->model();
    const QModelIndex origin = model->index(0, 2);
    const QString code = model->index(0, 0).data().toString();
    QVERIFY(!(model->flags(origin) & Qt::ItemIsEditable));
    // The flag alone only keeps the view from opening an editor; setData can be called directly
    // and must refuse by itself.
    QVERIFY(!model->setData(origin, QStringLiteral("陕西")));

    click("Image6");
    QVERIFY(model->flags(origin) & Qt::ItemIsEditable);
    QVERIFY(model->setData(origin, QStringLiteral("陕西")));
    // Read from the table straight after setData, with no save step between, so an edit must be
    // written at once.
    QCOMPARE(m_db->scalar(QStringLiteral("select 产地 from hwxx where 商品编码 = '%1'").arg(code)).toString(),
             QStringLiteral("陕西"));
    // Editing stays on for a later search's rows.
    TestInput::type(box("Text9"), code);
    // A new index is taken here because the search has changed the rows, and a plain QModelIndex
    // is not kept up to date across such a change.
    QVERIFY(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
}

// Crosses the two kinds of write with the two kinds of change, which gives four rows.
void TestProductWindow::writesAfterAnotherCopyChangedProducts_data()
{
    QTest::addColumn<QString>("write"); // "edit" or "delete", of the third row shown
    QTest::addColumn<QString>("meantime");
    for (const char* write : {"edit", "delete"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 after products deleted and added").arg(write)))
            << write << "replace";
        QTest::newRow(qPrintable(QStringLiteral("%1 after the product changed").arg(write)))
            << write << "change";
    }
}

// The other copy deleted the product this window shows in its third row
// and added others, or changed it, since this window read its rows. An
// edit or a delete of that row then writes nothing, says why, and the grid
// shows the products as stored.
void TestProductWindow::writesAfterAnotherCopyChangedProducts()
{
    QFETCH(QString, write);
    QFETCH(QString, meantime);
    QAbstractItemModel* model = grid()->model();
    const QString picked = model->index(2, 1).data().toString();
    if (meantime == "replace") {
        // One product goes and two come, so ten rows become eleven and a different product moves
        // into third place. A write that went by position would hit that product.
        m_db->exec(QStringLiteral("delete from hwxx where 品名 = ?"), {picked});
        m_db->exec(QStringLiteral("insert into hwxx values ('hh', '红花', '新疆', '', '李')"));
        m_db->exec(QStringLiteral("insert into hwxx values ('hq', '黄芩', '河北', '', '李')"));
    } else {
        // Here the product keeps its name and its place and only 产地 differs, so finding the row
        // again is not enough; its content must be compared with what was shown.
        m_db->exec(QStringLiteral("update hwxx set 产地 = '别处' where 品名 = ?"), {picked});
    }
    // Taken after the other copy's change and before this window's write, so it is the state that
    // a refused write must leave. Ordering by _rowid_ also lets the rows be matched one by one
    // with the grid at the end.
    const auto before = m_db->rows(QStringLiteral("select * from hwxx order by _rowid_"));

    if (write == "edit") {
        click("Image6");
        QVERIFY(!model->setData(model->index(2, 2), QStringLiteral("陕西")));
    } else {
        grid()->setCurrentIndex(model->index(2, 0));
        // Yes is given so that the refusal comes from the changed product and not from the answer.
        m_messages->answerNext(true);
        click("Image7");
    }
    // Waits, since the message may arrive only once the event loop runs. In the delete case the
    // confirming question may be the last text until then.
    QTRY_VERIFY(m_messages->lastText().contains(QStringLiteral("另一个正在运行的 Tagmill")));
    QVERIFY(m_messages->lastText().contains(write == "edit" ? QStringLiteral("没有保存")
                                                            : QStringLiteral("没有删除")));
    QCOMPARE(m_messages->lastTitle(), QStringLiteral("Tagmill"));
    QCOMPARE(m_messages->endedWith(), -1);
    QCOMPARE(m_db->rows(QStringLiteral("select * from hwxx order by _rowid_")), before);
    QCOMPARE(model->rowCount(), before.size());
    for (int row = 0; row < before.size(); ++row)
        QCOMPARE(model->index(row, 1).data().toString(), before.at(row).at(1).toString());
}

// The products are held in memory for searching; what another copy of the
// program stores meanwhile is found by the next search, and shown when the
// user comes back to the window.
void TestProductWindow::searchesSeeAnotherCopysProducts()
{
    m_window = open();
    const int shown = grid()->model()->rowCount();
    m_db->exec(QStringLiteral("insert into hwxx values ('zzq', '紫珠草', '广西', '段', '王芳')"));
    TestInput::type(box("Text9"), QStringLiteral("zz"));
    QCOMPARE(shownColumn(1), QStringList{QStringLiteral("紫珠草")});

    // Brings back the full list, so that the counts before and after leaving the window are
    // comparable.
    click("Command2");
    QCOMPARE(grid()->model()->rowCount(), shown + 1);
    // A second window takes the activation away, so that coming back to the product window is a
    // real activation; that, and no new search, must bring the grid up to date.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    m_db->exec(QStringLiteral("delete from hwxx where 商品编码 = 'zzq'"));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTRY_COMPARE(grid()->model()->rowCount(), shown);
}

// Supplies main with a QApplication. The moc file is included by hand because the Q_OBJECT class
// is declared in this source file and not in a header.
QTEST_MAIN(TestProductWindow)
#include "tst_productwindow.moc"
