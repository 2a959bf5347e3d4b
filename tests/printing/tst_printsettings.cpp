/*
 * Drives the print settings window as a user would and compares what its two grids show, what the
 * tables bqsz (label boxes) and bbsz (sheet settings) store, and what readSheetLayout() then makes
 * of them. Each test gets its own TestProgram from init(), which supplies the windows, the
 * database and a recorder of the messages shown. Tests open the window first, since the helpers
 * look for the grids inside it, then type through TestInput and read the tables back with SQL.
 */
#include "data/fonts.h"
#include "data/gridmodel.h"
#include "printing/sheetlayout.h"
#include "shell/mainwindow.h"
#include "support/testdatabase.h"
#include "support/testinput.h"
#include "support/testprogram.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QtTest>

namespace
{
// The order matters: a heading's place is the column number the tests type into, so 1 is 上端 (top)
// and 2 is 左端 (left). stored() takes the same numbers for the table.
const QStringList PositionColumns{QStringLiteral("字段"), QStringLiteral("上端"), QStringLiteral("左端")};
const QStringList SettingsColumns{QStringLiteral("上边距"), QStringLiteral("下边距"),
                                  QStringLiteral("左边距"), QStringLiteral("右边距"), QStringLiteral("字号")};
} // namespace

// QtTest calls init() and cleanup() around each test, and around each row of the two tests that
// have a _data partner, so every row starts with a program object of its own.
class TestPrintSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensFromTheMainWindowAsLaidOut();
    void mapShowsWhereEachLabelLies_data();
    void mapShowsWhereEachLabelLies();
    void cellEdits_data();
    void cellEdits();
    void failedStoreIsReportedAndOtherRowsStay();
    void boxTopMovesThatBoxAloneAtTheNextPrint();
    void sheetSettingsReachEveryBoxAtTheNextPrint();
    void closingStoresTheCellBeingTyped();
    void openingAndClosingChangesNothing();
    void unreadableTablesAreReported();

private:
    QWidget* openWindow();
    QTableView* grid(const QString& name) const;
    int rowOf(const QString& box) const;
    QVariant stored(const QString& table, int row, int column) const;

    // Owns the database and recorder that the two raw pointers below refer to; they are valid from
    // init() until cleanup() resets it.
    std::unique_ptr<TestProgram> m_program;
    TestDatabase* m_db = nullptr;
    MessageRecorder* m_messages = nullptr;
};

void TestPrintSettings::init()
{
    m_program = std::make_unique<TestProgram>();
    m_db = &m_program->db();
    m_messages = &m_program->messages();
}

// Assigning a new program in init() would build it before the old one is destroyed; resetting here
// makes sure that two never exist at once.
void TestPrintSettings::cleanup()
{
    m_program.reset();
}

QWidget* TestPrintSettings::openWindow()
{
    return m_program->windows().show(WindowId::PrintSettings);
}

// Looks the window up and does not open it: a test must have opened it before, or the result is
// null.
QTableView* TestPrintSettings::grid(const QString& name) const
{
    QWidget* w = m_program->find(WindowId::PrintSettings);
    return w ? w->findChild<QTableView*>(name) : nullptr;
}

// Searches the first column of DataGrid1, where Label50 for example is in row 49, and gives -1
// when no row has the name. The tests use the result with stored() too, so the grid has to keep
// the table's row order.
int TestPrintSettings::rowOf(const QString& box) const
{
    const QAbstractItemModel* model = grid(QStringLiteral("DataGrid1"))->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == box)
            return row;
    return -1;
}

// The stored value of one cell, in the table's own row order.
QVariant TestPrintSettings::stored(const QString& table, int row, int column) const
{
    // Reads the table itself and not the grid's model, so a value that is shown but not saved does
    // not pass for stored.
    return m_db->rows(QStringLiteral("select * from %1").arg(table)).at(row).at(column);
}

void TestPrintSettings::opensFromTheMainWindowAsLaidOut()
{
    auto* main = qobject_cast<MainWindow*>(m_program->windows().show(WindowId::Main));
    main->findChild<QAction*>(QStringLiteral("Toolbar1_b"))->trigger();
    QWidget* w = m_program->find(WindowId::PrintSettings);
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("打印设置"));
    QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(openWindow(), w);

    // 112 rows are the 16 labels of a sheet times 7 lines each; the sheet settings are a single
    // row.
    const struct {
        QString name;
        QStringList columns;
        int rows;
    } grids[] = {{QStringLiteral("DataGrid1"), PositionColumns, 112},
                 {QStringLiteral("DataGrid2"), SettingsColumns, 1}};
    for (const auto& expected : grids) {
        QTableView* view = grid(expected.name);
        QVERIFY(view);
        QCOMPARE(view->model()->rowCount(), expected.rows);
        QStringList headings;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            headings << view->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headings, expected.columns);
        QCOMPARE(view->font().families(), Fonts::screenSong(9).families());
        QCOMPARE(view->font().pointSizeF(), 9.0);
    }
    QCOMPARE(grid(QStringLiteral("DataGrid1"))->model()->index(49, 0).data().toString(),
             QStringLiteral("Label50"));
    QCOMPARE(grid(QStringLiteral("DataGrid2"))->model()->index(0, 4).data().toString(),
             stored(QStringLiteral("bbsz"), 0, 4).toString());
}

void TestPrintSettings::mapShowsWhereEachLabelLies_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("twips");
    QTest::newRow("first") << QStringLiteral("标签A1") << QPoint(6840, 3120);
    QTest::newRow("eighth") << QStringLiteral("标签D2") << QPoint(9000, 3600);
    QTest::newRow("fifteenth") << QStringLiteral("标签C4") << QPoint(8280, 4560);
    QTest::newRow("last") << QStringLiteral("标签D4") << QPoint(9000, 4560);
}

void TestPrintSettings::mapShowsWhereEachLabelLies()
{
    QFETCH(QString, text);
    QFETCH(QPoint, twips);
    QWidget* w = openWindow();
    QLabel* found = nullptr;
    const auto labels = w->findChildren<QLabel*>();
    for (QLabel* label : labels)
        if (label->text() == text)
            found = label;
    QVERIFY(found);
    // A label's position is relative to its parent, so it is mapped to the window first. For 标签A1
    // the result is (6840 + 120) / 15 = 464 and (3120 + 120) / 15 = 216 pixels.
    const QPoint inWindow = found->mapTo(w, QPoint(0, 0));
    // The map stands in the outer frame, 120 twips in; 15 twips a pixel.
    QCOMPARE(inWindow, (twips + QPoint(120, 120)) / 15);
}

// Each row is one edit: either a number is stored without a message, or the old value stays and
// the exact message appears. An accepted number must differ from the stored one, or cellEdits()
// fails the row.
void TestPrintSettings::cellEdits_data()
{
    QTest::addColumn<QString>("gridName");
    QTest::addColumn<QString>("box"); // empty: the settings row
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("expected"); // invalid: the stored value stays
    QTest::addColumn<QString>("message");

    const QString positions = QStringLiteral("DataGrid1");
    const QString settings = QStringLiteral("DataGrid2");
    QTest::newRow("top stored") << positions << QStringLiteral("Label50") << 1 << QStringLiteral("3300")
                                << QVariant(3300.0) << QString();
    // Full-width digits and the full-width point, as a Chinese input method can type them, count
    // as the plain number 600.5.
    QTest::newRow("full-width digits") << positions << QStringLiteral("Label7") << 2
                                       << QStringLiteral("６００．５") << QVariant(600.5) << QString();
    QTest::newRow("fractional font size")
        << settings << QString() << 4 << QStringLiteral("9.5") << QVariant(9.5) << QString();
    QTest::newRow("margin stored") << settings << QString() << 0 << QStringLiteral("900") << QVariant(900.0)
                                   << QString();
    QTest::newRow("top not a number")
        << positions << QStringLiteral("Label50") << 1 << QStringLiteral("abc") << QVariant()
        << QStringLiteral("“上端”须填数字（单位：缇，567 缇为 1 厘米）。\n“abc”不能用，原来的值未改动。");
    QTest::newRow("left emptied")
        << positions << QStringLiteral("Label112") << 2 << QString() << QVariant()
        << QStringLiteral("“左端”须填数字（单位：缇，567 缇为 1 厘米）。\n不能留空，原来的值未改动。");
    // A unit is not converted: 2cm is refused whole, rather than read as 2 or as 1134 twips.
    QTest::newRow("margin with a unit")
        << settings << QString() << 2 << QStringLiteral("2cm") << QVariant()
        << QStringLiteral("“左边距”须填数字（单位：缇，567 缇为 1 厘米）。\n“2cm”不能用，原来的值未改动。");
    QTest::newRow("font size zero")
        << settings << QString() << 4 << QStringLiteral("0") << QVariant()
        << QStringLiteral("“字号”须填 1 到 1638 之间的数字（单位：磅）。\n“0”不能用，原来的值未改动。");
    QTest::newRow("font size negative")
        << settings << QString() << 4 << QStringLiteral("-9") << QVariant()
        << QStringLiteral("“字号”须填 1 到 1638 之间的数字（单位：磅）。\n“-9”不能用，原来的值未改动。");
}

void TestPrintSettings::cellEdits()
{
    QFETCH(QString, gridName);
    QFETCH(QString, box);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QVariant, expected);
    QFETCH(QString, message);

    QVERIFY(openWindow());
    QTableView* view = grid(gridName);
    const int row = box.isEmpty() ? 0 : rowOf(box);
    const QString table = box.isEmpty() ? QStringLiteral("bbsz") : QStringLiteral("bqsz");
    const QVariant before = stored(table, row, column);

    TestInput::editCell(view, row, column, typed);
    const QVariant after = stored(table, row, column);
    if (expected.isValid()) {
        QVERIFY(before != expected);
        // QVariant compares an integer 3300 equal to 3300.0, so the comparison below would not
        // notice a changed storage type.
        QCOMPARE(after.typeId(), QMetaType::Double);
        QCOMPARE(after, expected);
    } else {
        QCOMPARE(after, before);
    }
    // After a refusal the cell must fall back to the stored value, not go on showing the rejected
    // text.
    QCOMPARE(view->model()->index(row, column).data().toString(), displayText(after));

    // Runs pending events once, so that a message posted for later has arrived before the list is
    // checked for being empty.
    QTest::qWait(0);
    if (message.isEmpty()) {
        QVERIFY(m_messages->texts().isEmpty());
    } else {
        QTRY_COMPARE(m_messages->texts(), QStringList{message});
        QCOMPARE(m_messages->lastTitle(), QStringLiteral("Tagmill"));
    }
}

void TestPrintSettings::failedStoreIsReportedAndOtherRowsStay()
{
    // raise(abort) undoes the update and hands 'kept' back as the error text; the when clause
    // limits it to Label50, so Label51 can still be stored below.
    m_db->exec(QStringLiteral("create trigger keep before update on bqsz when old.字段 = 'Label50' "
                              "begin select raise(abort, 'kept'); end"));
    QVERIFY(openWindow());
    QTableView* view = grid(QStringLiteral("DataGrid1"));
    const QVariant before = stored(QStringLiteral("bqsz"), rowOf(QStringLiteral("Label50")), 1);

    TestInput::editCell(view, rowOf(QStringLiteral("Label50")), 1, QStringLiteral("3300"));
    QTRY_COMPARE(m_messages->texts().size(), 1);
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("kept")), qPrintable(m_messages->lastText()));
    QVERIFY(m_messages->lastText().contains(QStringLiteral("没有保存")));
    QCOMPARE(stored(QStringLiteral("bqsz"), rowOf(QStringLiteral("Label50")), 1), before);
    QCOMPARE(view->model()->index(rowOf(QStringLiteral("Label50")), 1).data().toString(),
             displayText(before));

    TestInput::editCell(view, rowOf(QStringLiteral("Label51")), 1, QStringLiteral("3700"));
    QCOMPARE(stored(QStringLiteral("bqsz"), rowOf(QStringLiteral("Label51")), 1), QVariant(3700.0));
    QCOMPARE(m_messages->endedWith(), -1);
}

void TestPrintSettings::boxTopMovesThatBoxAloneAtTheNextPrint()
{
    QVERIFY(openWindow());
    const SheetLayout before = readSheetLayout({});
    TestInput::editCell(grid(QStringLiteral("DataGrid1")), rowOf(QStringLiteral("Label50")), 1,
                        QStringLiteral("3400"));
    const SheetLayout after = readSheetLayout({});

    QCOMPARE(before.box(50).rect.top, 3260.0);
    QCOMPARE(after.box(50).rect.top, 3400.0);
    QCOMPARE(after.box(50).rect.left, before.box(50).rect.left);
    for (int box = 1; box <= Sheet::BoxCount; ++box) {
        if (box == 50)
            continue;
        const Sheet::Rect& was = before.box(box).rect;
        const Sheet::Rect& is = after.box(box).rect;
        QVERIFY2(was.left == is.left && was.top == is.top && was.width == is.width && was.height == is.height,
                 qPrintable(Sheet::boxName(box)));
    }
}

void TestPrintSettings::sheetSettingsReachEveryBoxAtTheNextPrint()
{
    QVERIFY(openWindow());
    QTableView* view = grid(QStringLiteral("DataGrid2"));
    // The two edits go into the same row one after the other, so the second must not undo the
    // first.
    TestInput::editCell(view, 0, 4, QStringLiteral("12"));
    TestInput::editCell(view, 0, 0, QStringLiteral("900"));
    const SheetLayout layout = readSheetLayout({});

    QCOMPARE(layout.topMargin, 900.0);
    for (int box = 1; box <= Sheet::BoxCount; ++box)
        QVERIFY2(layout.box(box).fontSize == 12.0, qPrintable(Sheet::boxName(box)));
}

void TestPrintSettings::closingStoresTheCellBeingTyped()
{
    QPointer<QWidget> w = openWindow();
    QLineEdit* editor = TestInput::startCellEdit(grid(QStringLiteral("DataGrid2")), 0, 1);
    QVERIFY(editor);
    TestInput::type(editor, QStringLiteral("720"));
    // The editor is still open and the test has not committed its text, so closing the window has
    // to do it.
    w->close();
    QTRY_VERIFY(!w);
    QCOMPARE(stored(QStringLiteral("bbsz"), 0, 1), QVariant(720.0));
}

void TestPrintSettings::openingAndClosingChangesNothing()
{
    // Gives an empty array when the file cannot be read; the check on `before` keeps two failed
    // reads from passing as equal.
    auto fileBytes = [this] {
        QFile f(m_db->path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    QVERIFY(!before.isEmpty());

    QPointer<QWidget> w = openWindow();
    // Cells entered and left as they were, and one still open at closing.
    for (const QString& name : {QStringLiteral("DataGrid1"), QStringLiteral("DataGrid2")}) {
        QTableView* view = grid(name);
        const QString shown = view->model()->index(0, 1).data().toString();
        // Typing the shown text back must count as no change. Comparing values could not reveal a
        // needless store of the same number; comparing the file's bytes can.
        TestInput::editCell(view, 0, 1, shown);
        QLineEdit* editor = TestInput::startCellEdit(view, 0, 1);
        QVERIFY(editor);
        TestInput::type(editor, shown);
    }
    w->close();
    QTRY_VERIFY(!w);
    QTest::qWait(0);
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(fileBytes() == before);
}

void TestPrintSettings::unreadableTablesAreReported()
{
    // Only bbsz is dropped and bqsz stays: one missing table is enough for show() to give null
    // instead of a half-filled window.
    m_db->exec(QStringLiteral("drop table bbsz"));
    QVERIFY(!openWindow());
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("bbsz")), qPrintable(m_messages->lastText()));
    QCOMPARE(m_messages->endedWith(), -1);
}

QTEST_MAIN(TestPrintSettings)
#include "tst_printsettings.moc"
