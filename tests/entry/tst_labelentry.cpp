/*
 * Drives the label entry window through its widgets on a test database and checks boxes, grid,
 * recorded messages, stored rows and focus. init builds a new TestProgram for each test row, and
 * cleanup drops it. A test that needs a field order stores it first and then calls openEntry,
 * which sets the m_entry pointer that the box and grid helpers search. Tests that read the count
 * on the main window show that window as well. Widgets are found by object name, so renaming one
 * in the program breaks the tests.
 */
#include "data/gridmodel.h"
#include "data/printqueue.h"
#include "data/productlistmodel.h"
#include "support/testdatabase.h"
#include "support/testinput.h"
#include "support/testprogram.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QWindow>
#include <QtTest>

namespace
{
// Compared with the captions of Label1 to Label7, so it has to hold seven entries in label order.
const QStringList StoredOrder = TestDatabase::defaultFieldOrder();
// The three refusals of a count: an empty box, more labels than the sheet holds, and text that
// gives no number. Tests compare them whole, so any change of wording in the program must be made
// here too.
const QString EmptyCount = QStringLiteral("标签个数不能有空，请检查！");
const QString Capacity = QStringLiteral("一张只能开16个标签,请重新设置标签个数！");
const QString NotANumber = QStringLiteral("标签个数不是有效的数字，请检查！");
} // namespace

class TestLabelEntry : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captions_data();
    void captions();
    void searches_data();
    void searches();
    void pick_data();
    void pick();
    void mousePicksOnce_data();
    void mousePicksOnce();
    void enterPath();
    void save_data();
    void save();
    void numberAfterDelete();
    void refusedSaveKeepsTheLabel();
    void secondCopyFindsTheSheetFull();
    void fileGoneKeepsEachHandlersWay_data();
    void fileGoneKeepsEachHandlersWay();

private:
    QWidget* openEntry();
    QLineEdit* box(const QString& name) const;
    QTableView* grid() const;
    QStringList gridNames() const;
    QString mainCount() const;
    void fillLabel(const QStringList& items);
    QStringList items() const;

    std::unique_ptr<TestProgram> m_program;
    // Borrowed from m_program, like m_messages: valid from init until cleanup resets the program.
    TestDatabase* m_db = nullptr;
    MessageRecorder* m_messages = nullptr;
    // Null until openEntry has run. The helpers dereference it unchecked, so tests put openEntry
    // inside QVERIFY before using them.
    QWidget* m_entry = nullptr;
};

void TestLabelEntry::init()
{
    m_program = std::make_unique<TestProgram>(true);
    m_db = &m_program->db();
    m_messages = &m_program->messages();
}

void TestLabelEntry::cleanup()
{
    // Cleared along with the program so that no test starts with the window of an earlier one;
    // m_db and m_messages get new values in the next init.
    m_entry = nullptr;
    m_program.reset();
}

// Waits for activation because QApplication::focusWidget() is null while no window of the program
// is active, and many tests compare it. A window that stays inactive gives just a warning here;
// the focus comparisons then fail by themselves.
QWidget* TestLabelEntry::openEntry()
{
    m_entry = m_program->windows().show(WindowId::LabelEntry);
    if (m_entry) {
        m_entry->activateWindow();
        if (!QTest::qWaitForWindowActive(m_entry))
            qWarning("the label entry window did not become active");
    }
    return m_entry;
}

QLineEdit* TestLabelEntry::box(const QString& name) const
{
    // A name that matches no box gives null, and callers use the result at once.
    return m_entry->findChild<QLineEdit*>(name);
}

QTableView* TestLabelEntry::grid() const
{
    return m_entry->findChild<QTableView*>(QStringLiteral("DataGrid1"));
}

// Reads the names from the model, not from the view, in row order. A missing value is passed on as
// a null QVariant, so the row still gives an entry and the list keeps its length.
QStringList TestLabelEntry::gridNames() const
{
    QStringList names;
    const auto* model = m_entry->findChild<ProductListModel*>(QStringLiteral("Adodc1"));
    for (int row = 0; row < model->rowCount(); ++row)
        names << displayText(model->value(row, QStringLiteral("品名")).value_or(QVariant()));
    return names;
}

QString TestLabelEntry::mainCount() const
{
    QWidget* main = m_program->find(WindowId::Main);
    // Without a main window the result is an empty string, which cannot equal an expected number
    // by accident.
    return main ? main->findChild<QLabel*>(QStringLiteral("Label2"))->text() : QString();
}

// Entry 0 goes to Text1, entry 1 to Text2 and so on; a short list such as {"三七"} fills Text1
// alone. setText emits textChanged but not textEdited, so tests of searching use TestInput::type
// instead.
void TestLabelEntry::fillLabel(const QStringList& values)
{
    // An empty value leaves its box untouched, as a user would.
    for (int k = 0; k < values.size(); ++k)
        if (!values.at(k).isEmpty())
            box(QStringLiteral("Text%1").arg(k + 1))->setText(values.at(k));
}

// Gives seven entries, empty boxes included, so it can be compared directly with a full label. The
// code box Text8 and the count box Text9 are left out.
QStringList TestLabelEntry::items() const
{
    QStringList values;
    for (int k = 1; k <= 7; ++k)
        values << box(QStringLiteral("Text%1").arg(k))->text();
    return values;
}

void TestLabelEntry::captions_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("stored order") << true << StoredOrder << QStringList();
    // Without a stored order the labels keep captions equal to their object names.
    QStringList initial;
    for (int k = 1; k <= 7; ++k)
        initial << QStringLiteral("Label%1").arg(k);
    QTest::newRow("no order") << false << initial << QStringList{QStringLiteral("请设置数据字段信息")};
}

void TestLabelEntry::captions()
{
    QFETCH(bool, stored);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, messages);
    if (stored)
        m_db->storeFieldOrder();
    QVERIFY(openEntry());
    QCOMPARE(m_entry->objectName(), QStringLiteral("Form3"));
    QCOMPARE(m_entry->windowTitle(), QStringLiteral("Tagmill---信息输录"));
    // The mask covers both hints, so either one being set fails the check.
    QVERIFY(!(m_entry->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QStringList shown;
    for (int k = 1; k <= 7; ++k)
        shown << m_entry->findChild<QLabel*>(QStringLiteral("Label%1").arg(k))->text();
    QCOMPARE(shown, captions);
    QCOMPARE(m_messages->texts(), messages);
    if (!messages.isEmpty())
        QCOMPARE(m_messages->lastTitle(), QStringLiteral("Tagmill"));
    QCOMPARE(grid()->model()->rowCount(), 10);
    QCOMPARE(QApplication::focusWidget(), box(QStringLiteral("Text1")));
    // The program goes on even after the message about the missing field order.
    QCOMPARE(m_messages->endedWith(), -1);
}

void TestLabelEntry::searches_data()
{
    QTest::addColumn<QString>("typedInto");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("code") << "Text8"
                          << "dg" << QStringList{"当归"};
    QTest::newRow("code at later positions") << "Text8"
                                             << "h" << QStringList{"黄芪", "黄芪片"};
    // Blanks around a code do not count: this row expects the same list as "dg".
    QTest::newRow("code with spaces") << "Text8"
                                      << " dg " << QStringList{"当归"};
    QTest::newRow("name") << "Text1"
                          << "黄芪" << QStringList{"黄芪", "黄芪片"};
    // A name is found by its last character too, so the match is not tied to the start.
    QTest::newRow("name ending") << "Text1"
                                 << "草" << QStringList{"甘草"};
    // The quote must be taken as plain text: the list becomes empty and no error message appears.
    QTest::newRow("name with a quote") << "Text1"
                                       << "黄'" << QStringList();
}

void TestLabelEntry::searches()
{
    QFETCH(QString, typedInto);
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    m_db->storeFieldOrder();
    QVERIFY(openEntry());
    const QString other =
        typedInto == QLatin1String("Text8") ? QStringLiteral("Text1") : QStringLiteral("Text8");
    // Filled before the typing, so that the search under test is the last to run. Still finding
    // "x" afterwards shows that a search by one box does not clear the other.
    box(other)->setText(QStringLiteral("x"));
    TestInput::type(box(typedInto), text);
    QCOMPARE(gridNames(), listed);
    QCOMPARE(box(other)->text(), QStringLiteral("x"));
    // The box keeps what was typed, blanks included, even where the search ignores them.
    QCOMPARE(box(typedInto)->text(), text);
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(m_messages->endedWith(), -1);
}

void TestLabelEntry::pick_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("listed");

    // The code search "h" lists 黄芪 and 黄芪片; the boxes hold typed items.
    QTest::newRow("click 黄芪") << true << "click" << 0
                                << QStringList{"黄芪", "山西", "片", "2kg", "B7", "李华", "2027"}
                                << QStringList{"黄芪", "黄芪片"};
    // A pick is followed by a search for the picked name. 黄芪片 is contained in one name, so one row
    // stays; 黄芪 is contained in both names, so the row above keeps two.
    QTest::newRow("enter 黄芪片") << true << "enter" << 1
                                  << QStringList{"黄芪片", "山西", "斜片", "2kg", "B7", "李华", "2027"}
                                  << QStringList{"黄芪片"};
    // With no field order the pick fills no box and the list stays as the code search left it.
    QTest::newRow("no order stored") << false << "click" << 1
                                     << QStringList{"", "", "", "2kg", "B7", "", "2027"}
                                     << QStringList{"黄芪", "黄芪片"};
}

void TestLabelEntry::pick()
{
    QFETCH(bool, stored);
    QFETCH(QString, gesture);
    QFETCH(int, row);
    QFETCH(QStringList, items);
    QFETCH(QStringList, listed);
    if (stored)
        m_db->storeFieldOrder();
    QVERIFY(openEntry());
    // Boxes 4, 5 and 7 are typed by the user and must survive the pick, which fills boxes 1, 2, 3
    // and 6 from the product.
    fillLabel({"", "", "", "2kg", "B7", "", "2027"});
    TestInput::type(box(QStringLiteral("Text8")), QStringLiteral("h"));
    // Checked before the row number is used, since row 0 or 1 means the intended product only in
    // this list.
    QCOMPARE(gridNames(), (QStringList{"黄芪", "黄芪片"}));

    const QModelIndex index = grid()->model()->index(row, 1);
    if (gesture == QLatin1String("click")) {
        // The click goes to the viewport because visualRect gives viewport coordinates.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
    } else {
        // Enter acts on the current row, so focus and current index are set before the key is
        // sent.
        grid()->setFocus();
        grid()->setCurrentIndex(index);
        QTest::keyClick(grid(), Qt::Key_Return);
    }
    // this-> is needed because the fetched variable items hides the method of the same name.
    QCOMPARE(this->items(), items);
    QCOMPARE(box(QStringLiteral("Text8"))->text(), QStringLiteral("h"));
    QCOMPARE(gridNames(), listed);
    // The current row is back at 0 even when row 1 was picked, as the name search has filled the
    // list anew.
    if (stored)
        QCOMPARE(grid()->currentIndex().row(), 0);
    QCOMPARE(QApplication::focusWidget(), box(QStringLiteral("Text4")));
}

void TestLabelEntry::mousePicksOnce_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("click") << false;
    QTest::newRow("double click") << true;
}

// A click or a double click, sent as the window system sends them (press
// and release, twice for a double click), picks the product under the mouse
// once and leaves the cursor in the fourth box.
void TestLabelEntry::mousePicksOnce()
{
    QFETCH(bool, doubleClick);
    // After 参 is picked, its name search puts 党参 where 参 stood.
    m_db->exec(QStringLiteral("delete from hwxx"));
    // Written before the window opens, because the window searches the products it holds in
    // memory. Three of the four names contain 参, so picking 参 shortens the list from four rows to
    // three.
    m_db->exec(QStringLiteral(
        "insert into hwxx values ('dg','当归','甘肃','片','张明'), ('rs','人参','吉林','片','李华'),"
        " ('s','参','吉林','段','李华'), ('dc','党参','甘肃','段','王芳')"));
    m_db->storeFieldOrder();
    QVERIFY(openEntry());
    // Events go to the QWindow, so Qt itself finds the widget under the mouse and builds the
    // double click.
    QWindow* window = m_entry->windowHandle();
    // Row 2 is 参 before the pick and 党参 after it. The position is computed once, so if the second
    // press of a double click picked again, Text1 would end up with 党参. mapTo turns viewport
    // coordinates into those of the window.
    const QPoint at =
        grid()->viewport()->mapTo(m_entry, grid()->visualRect(grid()->model()->index(2, 1)).center());
    if (doubleClick)
        QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QCOMPARE(gridNames(), (QStringList{"人参", "参", "党参"}));
    QCOMPARE(box(QStringLiteral("Text1"))->text(), QStringLiteral("参"));
    QCOMPARE(box(QStringLiteral("Text3"))->text(), QStringLiteral("段"));
    // Polls while events are processed, so a focus change made after the mouse events still
    // counts.
    QTRY_COMPARE(QApplication::focusWidget(), box(QStringLiteral("Text4")));
}

void TestLabelEntry::enterPath()
{
    m_db->storeFieldOrder();
    QVERIFY(openEntry());
    QCOMPARE(QApplication::focusWidget(), box(QStringLiteral("Text1")));
    // Starting from the code box, seven presses should walk through Text1 to Text7.
    box(QStringLiteral("Text8"))->setFocus();
    QStringList path;
    for (int step = 0; step < 7; ++step) {
        // Each press goes to whichever widget has the focus, so one wrong move shows up in the
        // recorded path.
        TestInput::pressEnter(QApplication::focusWidget());
        path << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(path, (QStringList{"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7"}));

    // Enter in Text7 saves: with no count it asks for one.
    TestInput::pressEnter(box(QStringLiteral("Text7")));
    QCOMPARE(m_messages->texts(), QStringList{EmptyCount});
    QCOMPARE(QApplication::focusWidget(), box(QStringLiteral("Text9")));
    // Enter in the count box does not save: the box is still empty, yet no second message is
    // added.
    TestInput::pressEnter(box(QStringLiteral("Text9")));
    QCOMPARE(m_messages->texts(), QStringList{EmptyCount});

    box(QStringLiteral("Text9"))->setText(QStringLiteral("1"));
    // Gives the saved row a value by which the query below can find it.
    box(QStringLiteral("Text7"))->setText(QStringLiteral("2027"));
    box(QStringLiteral("Text7"))->setFocus();
    TestInput::pressEnter(box(QStringLiteral("Text7")));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back where 第7项 = '2027'")).toInt(), 1);
    // After a save the focus returns to the code box, ready for the next label.
    QCOMPARE(QApplication::focusWidget(), box(QStringLiteral("Text8")));
}

void TestLabelEntry::save_data()
{
    QTest::addColumn<int>("queued");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message"); // shown under "提示"; empty: none
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("countAfter");

    // The sheet holds 16 labels: 10 + 6 just fits, while 10 + 7 makes 17 and is refused.
    QTest::newRow("10 + 6") << 10 << "6"
                            << "" << 6 << "6";
    // A refusal for lack of room empties the count box, unlike the refusals of text that is not a
    // number.
    QTest::newRow("10 + 7") << 10 << "7" << Capacity << 0 << "";
    QTest::newRow("0 + 16") << 0 << "16"
                            << "" << 16 << "16";
    QTest::newRow("0 + 17") << 0 << "17" << Capacity << 0 << "";
    // Zero and negative counts store nothing but pass as a save: no message appears and the label
    // boxes are cleared.
    QTest::newRow("zero") << 3 << "0"
                          << "" << 0 << "0";
    QTest::newRow("negative") << 3 << "-3"
                              << "" << 0 << "-3";
    // A half goes to the even neighbour, 2.5 to 2 and 3.5 to 4, while the box keeps the text as
    // typed.
    QTest::newRow("half to even, down") << 0 << "2.5"
                                        << "" << 2 << "2.5";
    QTest::newRow("half to even, up") << 0 << "3.5"
                                      << "" << 4 << "3.5";
    QTest::newRow("empty") << 3 << "" << EmptyCount << 0 << "";
    // A blank is not an empty box: it gets the message for a bad number.
    QTest::newRow("one blank") << 3 << " " << NotANumber << 0 << " ";
    QTest::newRow("word") << 3 << "abc" << NotANumber << 0 << "abc";
    // 40000 is refused as a number, not as too many labels, so the count box keeps its text.
    QTest::newRow("out of range") << 3 << "40000" << NotANumber << 0 << "40000";
}

void TestLabelEntry::save()
{
    QFETCH(int, queued);
    QFETCH(QString, count);
    QFETCH(QString, message);
    QFETCH(int, copies);
    QFETCH(QString, countAfter);
    m_db->storeFieldOrder();
    // Queued before the main window is shown, so the window starts from these labels.
    m_db->queueLabels(queued);
    QVERIFY(m_program->windows().show(WindowId::Main));
    QVERIFY(openEntry());
    // Items are stored as typed: blanks kept, an empty item as an empty text.
    const QStringList label = {" 黄芪 ", "山西", "片", "2kg", "B7", "", "2027"};
    fillLabel(label);
    box(QStringLiteral("Text8"))->setText(QStringLiteral("h"));
    box(QStringLiteral("Text9"))->setText(count);

    m_entry->findChild<QPushButton*>(QStringLiteral("Command1"))->click();

    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(m_messages->lastTitle(), QStringLiteral("提示"));
    // The blanks in the condition are part of the stored text; had the item been trimmed on
    // saving, no row would be found.
    const auto added =
        m_db->rows(QStringLiteral("select * from back where 第1项 = ' 黄芪 ' order by 记录个数"));
    // Stops the test on a wrong number of rows, before at(copy) could go past the end.
    QCOMPARE(added.size(), copies);
    for (int copy = 0; copy < copies; ++copy) {
        const auto& row = added.at(copy);
        for (int k = 0; k < 7; ++k)
            QCOMPARE(row.at(k).toString(), label.at(k));
        // A null would also give an empty string from toString, so the comparison above cannot
        // tell the two apart.
        QVERIFY(!row.at(5).isNull());
        QVERIFY(row.at(7).isNull());
        // Numbering goes on from the queue: with 10 labels queued, six copies get 11 to 16.
        QCOMPARE(row.at(8).toInt(), queued + copy + 1);
    }
    // Refused saves expect 0 copies, so the same sum requires an unchanged count.
    QCOMPARE(mainCount(), QString::number(queued + copies));
    QCOMPARE(box(QStringLiteral("Text9"))->text(), countAfter);

    // No message means saved, which includes the counts of zero and below.
    const bool saved = message.isEmpty();
    QCOMPARE(items(), saved ? QStringList(7, QString()) : label);
    QCOMPARE(box(QStringLiteral("Text8"))->text(), saved ? QString() : QStringLiteral("h"));
    // A refusal puts the user back in the count box, the one to be corrected.
    QCOMPARE(QApplication::focusWidget(), box(saved ? QStringLiteral("Text8") : QStringLiteral("Text9")));
    // After "no number" the count is selected, so typing replaces it.
    if (message == NotANumber)
        QCOMPARE(box(QStringLiteral("Text9"))->selectedText(), count);
}

void TestLabelEntry::numberAfterDelete()
{
    m_db->storeFieldOrder();
    m_db->queueLabels(5);
    QWidget* main = m_program->windows().show(WindowId::Main);
    auto* queueGrid = main->findChild<QTableView*>(QStringLiteral("DataGrid1"));
    queueGrid->setCurrentIndex(queueGrid->model()->index(2, 0));
    // Set before the click, because click() runs the handler at once and the question is asked
    // inside it.
    m_messages->answerNext(true);
    main->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    QVERIFY(openEntry());
    fillLabel({"三七"});
    box(QStringLiteral("Text9"))->setText(QStringLiteral("1"));
    m_entry->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // Five labels less one leaves four, so the new label gets number 5, not 6.
    QCOMPARE(m_db->scalar(QStringLiteral("select 记录个数 from back where 第1项 = '三七'")).toInt(), 5);
    QCOMPARE(mainCount(), QStringLiteral("5"));
}

void TestLabelEntry::refusedSaveKeepsTheLabel()
{
    // The second of three copies is refused: none may stay.
    m_db->exec(QStringLiteral("create trigger refuse before insert on back when new.记录个数 = 4"
                              " begin select raise(abort, 'refused'); end"));
    m_db->storeFieldOrder();
    // With two labels queued the three copies would be numbered 3, 4 and 5. The trigger lets 3 in
    // and aborts at 4, so the first copy has to be taken back.
    m_db->queueLabels(2);
    QVERIFY(m_program->windows().show(WindowId::Main));
    QVERIFY(openEntry());
    const QStringList label = {"当归", "甘肃", "片", "1kg", "A2", "张明", "2027"};
    fillLabel(label);
    box(QStringLiteral("Text8"))->setText(QStringLiteral("dg"));
    box(QStringLiteral("Text9"))->setText(QStringLiteral("3"));
    m_entry->findChild<QPushButton*>(QStringLiteral("Command1"))->click();

    QVERIFY2(m_messages->lastText().contains(QStringLiteral("refused")), qPrintable(m_messages->lastText()));
    QCOMPARE(m_messages->endedWith(), -1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back")).toInt(), 2);
    // The queue held in memory must agree with the table: a copy counted before the failure may
    // not remain there.
    QCOMPARE((&m_program->queue())->recordCount(), 2);
    QCOMPARE(mainCount(), QStringLiteral("2"));
    QCOMPARE(items(), label);
    QCOMPARE(box(QStringLiteral("Text8"))->text(), QStringLiteral("dg"));
    // The count stays, so the user can try again without typing; a full sheet would have emptied
    // it.
    QCOMPARE(box(QStringLiteral("Text9"))->text(), QStringLiteral("3"));
}

// Both copies showed an empty queue; the other filled the sheet first. This
// copy's save is refused as any full sheet's, keeps the label, and the main
// window now counts what is stored.
void TestLabelEntry::secondCopyFindsTheSheetFull()
{
    m_db->storeFieldOrder();
    QVERIFY(m_program->windows().show(WindowId::Main));
    QVERIFY(openEntry());
    QCOMPARE(mainCount(), QStringLiteral("0"));
    // A second queue object on the same database plays the other copy, and this program's own
    // queue is not told of it.
    PrintQueue other;
    other.load();
    QCOMPARE(other.appendCopies({QStringLiteral("别的")}, 16, 16), PrintQueue::Append::Stored);

    const QStringList label = {"当归", "甘肃", "片", "1kg", "A2", "张明", "2027"};
    fillLabel(label);
    box(QStringLiteral("Text9"))->setText(QStringLiteral("1"));
    m_entry->findChild<QPushButton*>(QStringLiteral("Command1"))->click();

    // By the count last shown, 0 + 1 would fit. The refusal therefore has to come from what is
    // stored at the moment of saving.
    QCOMPARE(m_messages->texts(), QStringList{Capacity});
    QCOMPARE(m_messages->lastTitle(), QStringLiteral("提示"));
    QCOMPARE(items(), label);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back where 第1项 = '当归'")).toInt(), 0);
    QCOMPARE(mainCount(), QStringLiteral("16"));
}

void TestLabelEntry::fileGoneKeepsEachHandlersWay_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("told");
    QTest::addColumn<int>("ended"); // -1: the program goes on
    QTest::newRow("save: told, goes on") << "save" << true << -1;
    // The searches run over the products held in memory: the file is not
    // read for them, and the user goes on until a save needs it.
    QTest::newRow("name search: goes on") << "name search" << false << -1;
    QTest::newRow("code search: goes on") << "code search" << false << -1;
}

// The database file is moved away while the window is open. What the user
// reads names the file and what to do; which handler ends the program and
// which goes on is as before.
void TestLabelEntry::fileGoneKeepsEachHandlersWay()
{
    QFETCH(QString, action);
    QFETCH(bool, told);
    QFETCH(int, ended);
    m_db->storeFieldOrder();
    QVERIFY(m_program->windows().show(WindowId::Main));
    QVERIFY(openEntry());
    fillLabel({"当归"});
    box(QStringLiteral("Text9"))->setText(QStringLiteral("1"));
    // Moved only after both windows are open, since this test is about losing the file during
    // work. QVERIFY makes sure the move took place; otherwise the save would simply succeed.
    QVERIFY(QFile::rename(m_db->path(), m_db->folder() + QStringLiteral("/别处.mdb")));
    if (action == "save") {
        m_entry->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    } else {
        TestInput::type(box(action == "name search" ? QStringLiteral("Text1") : QStringLiteral("Text8")),
                        QStringLiteral("d"));
    }
    QCOMPARE(m_messages->texts().size(), told ? 1 : 0);
    if (told) {
        // The message has to name the path where the file was expected, say what to do, and keep
        // the database's own error text.
        for (const QString& words :
             {QStringLiteral("已不在原处"), m_db->path(), QStringLiteral("请退出 Tagmill"),
              QStringLiteral("unable to open database file")})
            QVERIFY2(m_messages->lastText().contains(words), qPrintable(m_messages->lastText()));
        // The plain explanation comes before the technical text, so the user reads it first.
        QVERIFY(m_messages->lastText().indexOf(QStringLiteral("已不在原处")) <
                m_messages->lastText().indexOf(QStringLiteral("unable to open")));
    }
    QCOMPARE(m_messages->endedWith(), ended);
}

// Creates the QApplication that widgets need before the test object is made.
QTEST_MAIN(TestLabelEntry)
#include "tst_labelentry.moc"
