/*
 * Feeds Nulls, very long or odd text and numbers at the edge of their range into the windows, then
 * checks what is stored, shown and laid out for printing. Each data row gets its own program from
 * init, and the windows are opened by the tests that need them. Text goes in by setText, by typing
 * or by a real clipboard paste, depending on what has to react to it. The results are read back
 * from the tables, from the layout and from the recorded messages. An input passes when it is kept
 * exactly, turned into its defined form or refused with the old value intact.
 */
#include "data/gridmodel.h"
#include "data/printqueue.h"
#include "data/productlistmodel.h"
#include "data/productstore.h"
#include "design/sheetdesign.h"
#include "printing/sheetlayout.h"
#include "products/searchtext.h"
#include "support/testdatabase.h"
#include "support/testinput.h"
#include "support/testprogram.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <cmath>

// Whatever the tables hold and whatever is typed, every window keeps
// working: it gives its defined behaviour or a clear message, never a crash
// or an unasked end of the program, and nothing stored is lost.
class TestBadInput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nullInEveryColumn();
    void labelEntryTakesAnyText_data();
    void labelEntryTakesAnyText();
    void productWindowTakesAnyText_data();
    void productWindowTakesAnyText();
    void settingsGridsTakeNumbersAtTheirLimits_data();
    void settingsGridsTakeNumbersAtTheirLimits();
    void countBoxAtItsLimits_data();
    void countBoxAtItsLimits();

private:
    QWidget* open(WindowId id);
    // Ends the whole test executable when the widget is missing, so callers may use the result
    // without a null check. The type counts too: a widget with the right name but another class is
    // not found.
    template <typename T> T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no %s", name);
        return c;
    }
    static void paste(QLineEdit* box, const QString& text);
    static bool lists(QTableView* grid, int column, const QString& value);

    // Owns the program that the two pointers below borrow from; they are valid from init until
    // cleanup.
    std::unique_ptr<TestProgram> m_program;
    TestDatabase* m_db = nullptr;
    MessageRecorder* m_messages = nullptr;
};

void TestBadInput::init()
{
    m_program = std::make_unique<TestProgram>(true);
    m_db = &m_program->db();
    m_messages = &m_program->messages();
}

void TestBadInput::cleanup()
{
    m_program.reset();
}

QWidget* TestBadInput::open(WindowId id)
{
    return m_program->show(id);
}

// As the user pastes: the box's own paste, which starts its search.
void TestBadInput::paste(QLineEdit* box, const QString& text)
{
    // Paste inserts at the cursor, so old text must go first or the new text would be joined to
    // it.
    box->clear();
    QGuiApplication::clipboard()->setText(text);
    box->paste();
}

// Compares whole cells, not parts of them, and stops at the first match; the row's place in the
// grid does not matter.
bool TestBadInput::lists(QTableView* grid, int column, const QString& value)
{
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, column).data().toString() == value)
            return true;
    return false;
}

void TestBadInput::nullInEveryColumn()
{
    // Five Nulls fill a row of hwxx; the inserts into sz and back add three and four more for
    // their further columns.
    const QString nulls = QStringLiteral("NULL,NULL,NULL,NULL,NULL");
    m_db->exec(QStringLiteral("insert into sz values (%1,NULL,NULL,NULL)").arg(nulls));
    m_db->exec(QStringLiteral("insert into hwxx values (%1)").arg(nulls));
    m_db->exec(QStringLiteral("insert into back values (%1,NULL,NULL,NULL,NULL)").arg(nulls));
    // This row loses the name it is found by, while the next one keeps its name and loses only its
    // position. Both must end in the design position, one for want of a row and the other for want
    // of values.
    m_db->exec(QStringLiteral("update bqsz set 字段 = NULL where 字段 = 'Label1'"));
    m_db->exec(QStringLiteral("update bqsz set 上端 = NULL, 左端 = NULL where 字段 = 'Label2'"));
    m_db->exec(QStringLiteral(
        "update bbsz set 上边距 = NULL, 下边距 = NULL, 左边距 = NULL, 右边距 = NULL, 字号 = NULL"));

    // A stored order of Nulls is not an incomplete one: the program starts
    // in the main window.
    m_program->start();
    QWidget* main = m_program->find(WindowId::Main);
    QVERIFY(main && main->isVisible());
    // The label shows the number of queued labels, and the row of Nulls counts as one.
    QCOMPARE(child<QLabel>(main, "Label2")->text(), QStringLiteral("1"));

    QWidget* entry = open(WindowId::LabelEntry);
    auto* grid = child<QTableView>(entry, "DataGrid1");
    QVERIFY(grid->model()->rowCount() > 0);
    TestInput::type(child<QLineEdit>(entry, "Text1"), QStringLiteral("当"));
    child<QLineEdit>(entry, "Text9")->setText(QStringLiteral("1"));
    child<QPushButton>(entry, "Command1")->click();
    // The row of Nulls and the single label just added.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back")).toInt(), 2);

    open(WindowId::Products);
    open(WindowId::PrintSettings);

    // The layout is read from the damaged settings and the real queue together. Null margins and
    // positions must fall back to the design values, and the Null text of the first label must
    // become an empty string.
    const SheetLayout layout = readSheetLayout(m_program->queue().firstLabels(Sheet::LabelCount));
    const SheetLayout design = SheetLayout::design();
    QCOMPARE(layout.topMargin, design.topMargin);
    QCOMPARE(layout.boxes[0].rect.left, Sheet::designBox(1).left);
    QCOMPARE(layout.boxes[1].rect.top, Sheet::designBox(2).top);
    QCOMPARE(layout.boxes[0].text, QString());

    // One Yes is queued before the two clicks, because a question is answered while its click is
    // being handled.
    m_messages->answerNext(true);
    child<QPushButton>(main, "Command4")->click();
    child<QPushButton>(main, "Command3")->click();
    // Retried, since emptying the queue may finish only after the event loop has run.
    QTRY_COMPARE(m_db->scalar(QStringLiteral("select count(*) from back")).toInt(), 0);
    QCOMPARE(m_messages->endedWith(), -1);
}

void TestBadInput::labelEntryTakesAnyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("10,000 characters") << QString(10000, QChar(u'归'));
    QTest::newRow("outside code page 936") << QStringLiteral("😀𠀀当归");
    QTest::newRow("quotes and wildcards") << QStringLiteral("'\"%_\\*?[");
    QTest::newRow("tab") << QStringLiteral("当\t归");
    QTest::newRow("SQL") << QStringLiteral("'; drop table back; --");
}

void TestBadInput::labelEntryTakesAnyText()
{
    QFETCH(QString, text);
    m_db->storeFieldOrder();
    open(WindowId::Main);
    QWidget* entry = open(WindowId::LabelEntry);
    child<QLineEdit>(entry, "Text8")->setText(text);
    auto* name = child<QLineEdit>(entry, "Text1");
    name->setText(text);
    for (const char* box : {"Text2", "Text3", "Text4", "Text5", "Text6", "Text7"})
        child<QLineEdit>(entry, box)->setText(text);
    child<QLineEdit>(entry, "Text9")->setText(QStringLiteral("2"));
    child<QPushButton>(entry, "Command1")->click();
    QCOMPARE(m_messages->endedWith(), -1);
    const auto rows = m_db->rows(QStringLiteral("select 第1项, 第7项, 记录个数 from back"));
    // The count box asked for two labels, so two rows must exist, each carrying the text
    // unchanged.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(0).toString(), text);
    QCOMPARE(rows.at(1).at(1).toString(), text);
    QCOMPARE(rows.at(1).at(2).toInt(), 2);
    // The ten sample products must still be there and no more: queuing labels neither adds nor
    // removes a product.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from hwxx")).toInt(), 10);
}

// stored is what the table must hold after the save. It equals the typed text except in the last
// row, so the small lambda fills both columns from one value.
void TestBadInput::productWindowTakesAnyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    const auto same = [](const char* name, const QString& text) { QTest::newRow(name) << text << text; };
    same("10,000 characters", QString(10000, QChar(u'归')));
    // The pattern is ten UTF-16 units long, with 😀 taking two of them, so a thousand repeats make
    // 10,000 units.
    same("10,000 mixed characters", QStringLiteral("当归😀'%\\_\"\t").repeated(1000));
    same("outside code page 936", QStringLiteral("😀𠀀当归"));
    // Both characters lie outside the basic plane and take a surrogate pair each, so handling that
    // cuts between units would break them.
    same("extension characters only", QStringLiteral("𠀀𪚥"));
    same("quote", QStringLiteral("'"));
    same("quotes, percent, backslash", QStringLiteral("a'b\"c%d\\e_"));
    same("tab", QStringLiteral("当\t归"));
    same("line breaks", QStringLiteral("当\r\n归\n"));
    same("SQL", QStringLiteral("'; drop table hwxx; --"));
    same("spaces only", QStringLiteral("  "));
    same("byte-order mark first", QChar(0xFEFF) + QStringLiteral("当归"));
    // Pasted from a program that split a pair: no character, shown and
    // stored as U+FFFD.
    QTest::newRow("half of a pair") << QStringLiteral("当") + QChar(0xD840) + QStringLiteral("归")
                                    << QStringLiteral("当") + QChar(0xFFFD) + QStringLiteral("归");
}

// The same text in every box: the save stores each box exactly, and searching
// for it by code and by name lists the new product.
void TestBadInput::productWindowTakesAnyText()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QWidget* w = open(WindowId::Products);
    // Unchecks the box, which unlocks Text1 for a code of the user's own.
    child<QCheckBox>(w, "Check1")->click();
    // The name box comes before the code box on purpose: a change of the name makes the code
    // afresh and would overwrite a code pasted earlier.
    for (const char* box : {"Text2", "Text1", "Text3", "Text4", "Text5"}) {
        paste(child<QLineEdit>(w, box), text);
        QCOMPARE(child<QLineEdit>(w, box)->text(), text);
    }
    child<QPushButton>(w, "Command1")->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("商品信息资料添加成功！")});
    QCOMPARE(child<QLineEdit>(w, "Text2")->text(), QString());

    // The newest row has the highest rowid, so this finds the saved product without putting the
    // odd text into a query.
    const auto rows = m_db->rows(QStringLiteral("select * from hwxx order by rowid desc limit 1"));
    QCOMPARE(rows.size(), 1);
    // Compares with QVERIFY2 so that a failure names the column and does not print texts of 10,000
    // characters.
    for (int column = 0; column < 5; ++column)
        QVERIFY2(rows.at(0).at(column).toString() == stored, qPrintable(QString::number(column)));

    auto* grid = child<QTableView>(w, "DataGrid1");
    auto* model = child<ProductListModel>(w, "Adodc1");
    const struct {
        const char* box;
        int column;
    } searches[] = {{"Text9", 0}, {"Text10", 1}};
    for (const auto& search : searches) {
        paste(child<QLineEdit>(w, search.box), text);
        // The text searched: the grid lists what the search query lists.
        const ProductField field = search.column == 0 ? ProductField::Code : ProductField::Name;
        // The expected number comes from running the same search afresh, not from a constant,
        // because a text such as blanks alone is trimmed and may match other products too.
        QCOMPARE(model->recordCount(),
                 openQuery(ProductStore::search(field, trimSearchText(text)))->recordCount());
        QVERIFY2(lists(grid, search.column, stored), search.box);
    }
    // Still just the message from the save: neither search may have raised one.
    QCOMPARE(m_messages->texts().size(), 1);
    QCOMPARE(m_messages->endedWith(), -1);
}

// column is the index in the grid and equally in the stored row. For a label box, column 1 is the
// top and column 2 the left.
void TestBadInput::settingsGridsTakeNumbersAtTheirLimits_data()
{
    QTest::addColumn<QString>("box"); // empty: the sheet settings row
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("value"); // stored, and printed in single precision

    const QString sheet;
    const QString box = QStringLiteral("Label50");
    // Fills the value column of the refused rows; the test does not read it when taken is false.
    const double refused = 0;
    // Margins: 0 top, 1 bottom, 2 left, 3 right; 4 the font size.
    QTest::newRow("huge margin") << sheet << 0 << "1e30" << true << 1e30;
    // The largest single-precision number is about 3.4028e38, so 3.4e38 fits and 3.5e38 does not,
    // although a double holds both. 1e309 is beyond even a double, whose limit is about 1.8e308.
    QTest::newRow("largest margin") << sheet << 2 << "3.4e38" << true << 3.4e38;
    QTest::newRow("margin past single precision") << sheet << 0 << "3.5e38" << false << refused;
    QTest::newRow("margin past double precision") << sheet << 1 << "1e309" << false << refused;
    // Kept exactly as a double in the table but 0 once turned into single precision, which is the
    // value expected in the layout.
    QTest::newRow("tiny margin") << sheet << 3 << "1e-300" << true << 1e-300;
    QTest::newRow("negative margin") << sheet << 1 << "-720" << true << -720.0;
    QTest::newRow("margin nan") << sheet << 0 << "nan" << false << refused;
    QTest::newRow("margin inf") << sheet << 2 << "inf" << false << refused;
    QTest::newRow("margin -inf") << sheet << 3 << "-inf" << false << refused;
    QTest::newRow("full-width margin") << sheet << 0 << "１２００" << true << 1200.0;
    QTest::newRow("full-width minus") << sheet << 2 << "－７２０" << true << -720.0;
    // The rows around here fix the range of the font size: 1 and 1638 are taken, 0.5 and 1639
    // refused.
    QTest::newRow("largest font size") << sheet << 4 << "1638" << true << 1638.0;
    QTest::newRow("font size past the largest") << sheet << 4 << "1639" << false << refused;
    QTest::newRow("smallest font size") << sheet << 4 << "1" << true << 1.0;
    QTest::newRow("font size below the smallest") << sheet << 4 << "0.5" << false << refused;
    QTest::newRow("huge font size") << sheet << 4 << "1e30" << false << refused;
    QTest::newRow("font size nan") << sheet << 4 << "nan" << false << refused;
    QTest::newRow("full-width font size") << sheet << 4 << "１２" << true << 12.0;
    QTest::newRow("huge top") << box << 1 << "1e30" << true << 1e30;
    QTest::newRow("largest negative left") << box << 2 << "-3.4e38" << true << -3.4e38;
    QTest::newRow("top past single precision") << box << 1 << "-1e39" << false << refused;
    QTest::newRow("left past double precision") << box << 2 << "1e309" << false << refused;
    QTest::newRow("top nan") << box << 1 << "nan" << false << refused;
    QTest::newRow("full-width left") << box << 2 << "８０００" << true << 8000.0;
}

// A number is either stored and printed as typed, or refused with a message
// that names the column, the stored value kept and printed as before.
void TestBadInput::settingsGridsTakeNumbersAtTheirLimits()
{
    QFETCH(QString, box);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(double, value);

    const bool sheet = box.isEmpty();
    const QString table = sheet ? QStringLiteral("bbsz") : QStringLiteral("bqsz");
    const QString where = sheet ? QString() : QStringLiteral(" where 字段 = '%1'").arg(box);
    // Runs the query anew on each call, so the same lambda gives the value before and after the
    // edit. It relies on the table's columns standing in the same order as the grid's.
    const auto stored = [&] {
        return m_db->rows(QStringLiteral("select * from %1%2").arg(table, where)).at(0).at(column);
    };
    // Drops the five letters of Label, so Label50 gives 50. For the sheet settings, box 1 stands
    // for the font size.
    const int number = sheet ? 1 : box.mid(5).toInt();
    const auto printed = [&] {
        // The settings are read again on each call; no labels are passed, since only positions,
        // margins and the font size matter here.
        const SheetLayout layout = readSheetLayout({});
        if (!sheet)
            return column == 1 ? layout.box(number).rect.top : layout.box(number).rect.left;
        // Listed in the order of the grid's columns, so column 4 picks the font size.
        const double settings[] = {layout.topMargin, layout.bottomMargin, layout.leftMargin,
                                   layout.rightMargin, layout.box(1).fontSize};
        return settings[column];
    };
    const QVariant before = stored();
    const double printedBefore = printed();

    QWidget* w = open(WindowId::PrintSettings);
    auto* grid = child<QTableView>(w, sheet ? "DataGrid2" : "DataGrid1");
    int row = 0;
    // Walks down to the row named by box. That row must exist in the grid, as nothing else ends
    // the loop.
    if (!sheet)
        while (grid->model()->index(row, 0).data().toString() != box)
            ++row;
    // The column's heading is needed later, because a refusal must quote it at the start of its
    // message.
    const QString name = grid->model()->headerData(column, Qt::Horizontal).toString();
    TestInput::editCell(grid, row, column, typed);
    // Lets waiting events run, so that a message sent after the edit is already recorded when the
    // accepted case checks that there is none.
    QTest::qWait(0);

    if (taken) {
        QVERIFY(m_messages->texts().isEmpty());
        QVERIFY2(stored().toDouble() == value, qPrintable(stored().toString()));
        // The expected value goes through float and back, as the layout does. 1e30 becomes the
        // nearest single-precision number and 1e-300 becomes 0, while the stored value above must
        // match the double exactly.
        QVERIFY2(printed() == double(static_cast<float>(value)), qPrintable(QString::number(printed())));
    } else {
        QTRY_COMPARE(m_messages->texts().size(), 1);
        QVERIFY2(m_messages->lastText().startsWith(QStringLiteral("“%1”须填").arg(name)),
                 qPrintable(m_messages->lastText()));
        QVERIFY(m_messages->lastText().contains(typed));
        QVERIFY(m_messages->lastText().endsWith(QStringLiteral("原来的值未改动。")));
        QCOMPARE(stored(), before);
        QCOMPARE(printed(), printedBefore);
        QVERIFY(std::isfinite(printed()));
    }
    QCOMPARE(m_messages->endedWith(), -1);
}

// The rows show that the count is read as a 16-bit number: 32767 is understood but exceeds the 16
// labels of a sheet, and 32768 is no longer taken as a number. countAfter shows the difference in
// the box, which is emptied in the first case and left as typed in the second.
void TestBadInput::countBoxAtItsLimits_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<int>("queued");
    QTest::addColumn<bool>("labelKept");
    QTest::addColumn<QString>("countAfter");

    const QString tooMany = QStringLiteral("一张只能开16个标签,请重新设置标签个数！");
    const QString notANumber = QStringLiteral("标签个数不是有效的数字，请检查！");
    QTest::newRow("32767") << "32767" << tooMany << 0 << true << "";
    QTest::newRow("32768") << "32768" << notANumber << 0 << true << "32768";
    // A negative count inside the range queues nothing and raises no message, yet the label's
    // boxes are emptied as after a normal add.
    QTest::newRow("-32768") << "-32768" << QString() << 0 << false << "-32768";
    QTest::newRow("-32769") << "-32769" << notANumber << 0 << true << "-32769";
    // An exponent is understood, so 1e1 means 10, but 1e5 is 100,000 and out of range.
    QTest::newRow("1e5") << "1e5" << notANumber << 0 << true << "1e5";
    QTest::newRow("1e1") << "1e1" << QString() << 10 << false << "1e1";
    QTest::newRow("16 between spaces") << "  16  " << QString() << 16 << false << "  16  ";
    // Full-width digits are refused here, unlike in the settings grids, which take them.
    QTest::newRow("full-width 16") << "１６" << notANumber << 0 << true << "１６";
}

void TestBadInput::countBoxAtItsLimits()
{
    QFETCH(QString, count);
    QFETCH(QString, message);
    QFETCH(int, queued);
    QFETCH(bool, labelKept);
    QFETCH(QString, countAfter);
    m_db->storeFieldOrder();
    QWidget* main = open(WindowId::Main);
    QWidget* entry = open(WindowId::LabelEntry);
    const QString lot = QStringLiteral("批号20240917");
    // The text goes into one box only, so the query on 第5项 below can tell that the queued rows
    // came from this label.
    child<QLineEdit>(entry, "Text5")->setText(lot);
    child<QLineEdit>(entry, "Text9")->setText(count);
    child<QPushButton>(entry, "Command1")->click();

    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(m_messages->lastTitle(), QStringLiteral("提示"));
    QCOMPARE(child<QLineEdit>(entry, "Text5")->text(), labelKept ? lot : QString());
    QCOMPARE(child<QLineEdit>(entry, "Text9")->text(), countAfter);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back")).toInt(), queued);
    // Together with the count before it, this shows that each queued row carries the lot text and
    // no other row was added.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back where 第5项 = '%1'").arg(lot)).toInt(),
             queued);
    // Skipped when nothing is queued, since the maximum over an empty table is Null and says
    // nothing.
    if (queued)
        QCOMPARE(m_db->scalar(QStringLiteral("select max(记录个数) from back")).toInt(), queued);
    // The main window was open before the labels were added, so its number must have followed the
    // queue.
    QCOMPARE(child<QLabel>(main, "Label2")->text(), QString::number(queued));
    QCOMPARE(m_messages->endedWith(), -1);
}

// Supplies main and the QApplication that the widgets and the clipboard need; the moc file belongs
// to the Q_OBJECT class declared above.
QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
