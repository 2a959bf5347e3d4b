// Fitting the sheet to the label stock in the print settings window: the
// picture of the sheet, moves by mouse and keys, undo, the stock, the
// arrangement, the alignment page and the printer correction.
#include "data/connection.h"
#include "data/fonts.h"
#include "data/stocksettingsstore.h"
#include "printing/alignmentpreview.h"
#include "printing/labelstock.h"
#include "printing/printercorrection.h"
#include "printing/printercorrectiondialog.h"
#include "printing/printsettingswindow.h"
#include "printing/sheetpicture.h"
#include "printing/sheetreport.h"
#include "printing/stockarrangement.h"
#include "support/pdfwords.h"
#include "support/testdatabase.h"
#include "support/testinput.h"
#include "support/testprogram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBar>
#include <QUndoStack>
#include <QtTest>
#include <cmath>

namespace
{
using Rows = QVector<QVector<QVariant>>;

// What a drag or a nudge does, and how far it moves which boxes.
enum class Action { DragBox, DragWithCtrl, DragHandle, Nudge, LongNudge };

// The text for one line of one queued label, such as 标签16第3行. It differs for each label and line
// and has no space in it, so a PDF's word list can be searched for it as one key.
QString textOf(int label, int line)
{
    return QStringLiteral("标签%1第%2行").arg(label).arg(line);
}

// Boxes are numbered label by label, seven to a label, so label 6 gives 36 to 42 and label 16
// gives 106 to 112. The expected sets of the label moves come from here.
QVector<int> boxesOfLabel(int label)
{
    QVector<int> boxes;
    for (int line = 1; line <= Sheet::LinesPerLabel; ++line)
        boxes << Sheet::boxOf(label, line);
    return boxes;
}

} // namespace

// Lets an Action travel through addColumn and QFETCH. The macro has to stand outside the unnamed
// namespace that holds the type.
Q_DECLARE_METATYPE(Action)

class TestFitSheet : public QObject
{
    Q_OBJECT
private slots:
    // QtTest finds these three by name: initTestCase runs once, while init and cleanup run around
    // each test and around each row of its data.
    void initTestCase();
    void init();
    void cleanup();

    // QtTest pairs a test with the function of the same name plus _data, so the two have to be
    // renamed together.
    void movesStoreWholeTwips_data();
    void movesStoreWholeTwips();
    void undoGoesBackToHowTheWindowOpened();
    void refusedMoveLeavesTheStoreUnchanged_data();
    void refusedMoveLeavesTheStoreUnchanged();
    void pictureFollowsTheStoreAndTheGrid();
    void pictureMarksCutText();
    void stockIsStoredAndCustomNumbersChecked();
    void arrangementIsPreviewedThenStoredInOneStep();
    void alignmentPageAndCorrection();
    void correctionInThePrintedPdf_data();
    void correctionInThePrintedPdf();
    void fileWithoutStockSettingsWorksAsBefore();

private:
    // The helpers are not slots, so QtTest does not run them as tests. Apart from openWindow,
    // those that reach for the grid, the picture, the undo stack or the stock box need openWindow
    // to have been called first.
    PrintSettingsWindow* openWindow();
    QTableView* positionGrid() const;
    SheetPicture* picture() const;
    int rowOf(int box) const;
    QPointF storedPlace(int box) const; // left, top as stored
    Rows positionRows() const;
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = {});
    void undoAll();
    void chooseStock(int index);

    // Owns what the next two pointers refer to. They are good only between init and cleanup.
    std::unique_ptr<TestProgram> m_program;
    TestDatabase* m_db = nullptr;
    MessageRecorder* m_messages = nullptr;
    // Set by openWindow and cleared by cleanup; null in a test that has not opened the window.
    PrintSettingsWindow* m_window = nullptr;
};

// Font substitutions belong to the whole process, so once before the first window is enough.
void TestFitSheet::initTestCase()
{
    Fonts::installSubstitutions();
}

// Gives each test and each data row a fresh program, so what one test stores cannot reach the
// next. The field order is stored before a window opens, because the picture takes captions from
// it where no label is queued.
void TestFitSheet::init()
{
    m_program = std::make_unique<TestProgram>();
    m_db = &m_program->db();
    m_messages = &m_program->messages();
    m_db->storeFieldOrder();
}

// The window pointer is cleared before the program goes. The busy timeout is put back here and not
// at the end of the test that shortens it, because a failed check returns early and would leave
// the short one in force.
void TestFitSheet::cleanup()
{
    m_window = nullptr;
    m_program.reset();
    Connection::setBusyTimeoutForTests(5000);
}

// Waits until the window is both exposed and active, since the tests send it mouse and key events
// straight away. The QtTest check macros use a plain return and do not fit a function with a
// result, so a failure here ends the run with qFatal.
PrintSettingsWindow* TestFitSheet::openWindow()
{
    m_window = m_program->show<PrintSettingsWindow>(WindowId::PrintSettings);
    if (!QTest::qWaitForWindowExposed(m_window))
        qFatal("the print settings window is not shown");
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window))
        qFatal("the print settings window is not active");
    return m_window;
}

QTableView* TestFitSheet::positionGrid() const
{
    return m_window->findChild<QTableView*>(QStringLiteral("DataGrid1"));
}

SheetPicture* TestFitSheet::picture() const
{
    return m_window->findChild<SheetPicture*>(QStringLiteral("sheetPicture"));
}

// Looks the row up by the box's name in column 0, since a box need not have a row and its number
// need not match the row. Gives -1 when the name is not found.
int TestFitSheet::rowOf(int box) const
{
    const QAbstractItemModel* model = positionGrid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == Sheet::boxName(box))
            return row;
    return -1;
}

QPointF TestFitSheet::storedPlace(int box) const
{
    const Rows rows =
        m_db->rows(QStringLiteral("select 左端, 上端 from bqsz where 字段 = '%1' order by rowid")
                       .arg(Sheet::boxName(box)));
    return rows.isEmpty() ? QPointF(-1, -1)
                          : QPointF(rows.at(0).at(0).toDouble(), rows.at(0).at(1).toDouble());
}

// The whole table with its raw values. Comparing two such lists also notices a changed column
// other than the place, a row added or lost, and a NULL that came back as a number.
Rows TestFitSheet::positionRows() const
{
    return m_db->rows(QStringLiteral("select * from bqsz order by rowid"));
}

// Sends the drag as two steps and the end point, so the picture sees movement between press and
// release. A move of 37, 23 passes through 12, 8 and 25, 15. QTest::mouseMove takes no modifiers,
// so Ctrl is given with the press and the release.
void TestFitSheet::drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers)
{
    SheetPicture* pic = picture();
    QTest::mousePress(pic, Qt::LeftButton, modifiers, from);
    QTest::mouseMove(pic, from + (to - from) / 3);
    QTest::mouseMove(pic, from + (to - from) * 2 / 3);
    QTest::mouseMove(pic, to);
    QTest::mouseRelease(pic, Qt::LeftButton, modifiers, to);
}

// Goes back by Ctrl+Z, as a user would. The number of steps is read once before the loop, so an
// undo that does nothing fails the check below instead of looping for ever. That check returns
// from this helper only; the caller goes on.
void TestFitSheet::undoAll()
{
    QUndoStack* undo = m_window->undoStack();
    for (int left = undo->index(); left > 0; --left)
        QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(undo->index(), 0);
}

// QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is sent
// by hand. Indexes follow LabelStock::presets, and the last entry is the custom stock.
void TestFitSheet::chooseStock(int index)
{
    auto* stock = m_window->findChild<QComboBox*>(QStringLiteral("stockName"));
    stock->setCurrentIndex(index);
    emit stock->activated(index);
}

// A negative box means the whole label around that box is picked with Ctrl: -9 clicks box 9 and
// moves boxes 8 to 14. The handle row has box 0, which is not used, because the handle is found
// from the first moved box.
void TestFitSheet::movesStoreWholeTwips_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("box");     // the box pressed on, or picked before the keys
    QTest::addColumn<QPoint>("move"); // pixels, or key presses across and down
    QTest::addColumn<QVector<int>>("moved");

    QTest::newRow("drag a box right and down") << Action::DragBox << 50 << QPoint(37, 23) << QVector<int>{50};
    QTest::newRow("drag a box up and left") << Action::DragBox << 1 << QPoint(-15, -31) << QVector<int>{1};
    QTest::newRow("drag a label with Ctrl")
        << Action::DragWithCtrl << 38 << QPoint(-20, 44) << boxesOfLabel(6);
    QTest::newRow("drag a label by its handle")
        << Action::DragHandle << 0 << QPoint(25, 12) << boxesOfLabel(16);
    QTest::newRow("nudge a box right twice") << Action::Nudge << 7 << QPoint(2, 0) << QVector<int>{7};
    QTest::newRow("nudge a box up") << Action::Nudge << 112 << QPoint(0, -1) << QVector<int>{112};
    QTest::newRow("nudge a box 5 mm down") << Action::LongNudge << 60 << QPoint(0, 1) << QVector<int>{60};
    QTest::newRow("nudge a label 5 mm left") << Action::LongNudge << -9 << QPoint(-1, 0) << boxesOfLabel(2);
}

// Makes one move per data row, then compares all the boxes with the places noted beforehand: the
// moved ones must have gone the expected distance, the others must not have changed at all.
void TestFitSheet::movesStoreWholeTwips()
{
    QFETCH(Action, action);
    QFETCH(int, box);
    QFETCH(QPoint, move);
    QFETCH(QVector<int>, moved);
    // A stored place between twips moves on to whole twips.
    m_db->exec(QStringLiteral("update bqsz set 左端 = 600.5 where 字段 = 'Label7'"));
    openWindow();
    SheetPicture* pic = picture();
    const Rows before = positionRows();
    // Noted after the window has opened but before the move, since the places and pixel areas are
    // later compared as differences.
    QHash<int, QPointF> placeBefore, areaBefore;
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        placeBefore.insert(n, storedPlace(n));
        areaBefore.insert(n, pic->boxArea(n).topLeft());
    }

    // What the move should add to each moved box, in twips.
    QPointF expected;
    // Stays 0 for key presses, which must land exactly. A drag starts and ends on whole pixels and
    // gets some room.
    double tolerance = 0;
    switch (action) {
    case Action::DragBox:
    case Action::DragWithCtrl:
    case Action::DragHandle: {
        const QPoint from = action == Action::DragHandle
                                ? pic->handleArea(Sheet::labelOfBox(moved.constFirst())).center().toPoint()
                                : pic->boxArea(box).center().toPoint();
        drag(from, from + move, action == Action::DragWithCtrl ? Qt::ControlModifier : Qt::NoModifier);
        // The page on screen is A4: that gives the twips of a pixel.
        const double twipsPerPixel = StockPaper::Width.twips() / pic->pageArea().width();
        // If a pixel stood for 20 twips, a drag by 37, 23 should add 740 and 460 twips, with a
        // tolerance of 1 + 7.4 + 4.6 = 13. The real scale depends on how large the page is drawn,
        // so it is worked out at run time.
        expected = QPointF(move) * twipsPerPixel;
        tolerance = 1 + std::abs(expected.x()) * 0.01 + std::abs(expected.y()) * 0.01;
        break;
    }
    case Action::Nudge:
    case Action::LongNudge: {
        const bool label = box < 0;
        // The click picks what the keys will move: a plain click the box, a click with Ctrl its
        // whole label. It must not count as a move itself, which the undo count at the end would
        // show.
        QTest::mouseClick(pic, Qt::LeftButton, label ? Qt::ControlModifier : Qt::NoModifier,
                          pic->boxArea(std::abs(box)).center().toPoint());
        const Qt::KeyboardModifiers shift = action == Action::LongNudge ? Qt::ShiftModifier : Qt::NoModifier;
        const double mm = action == Action::LongNudge ? 5 : 0.5;
        for (int i = 0; i < std::abs(move.x()); ++i)
            QTest::keyClick(pic, move.x() > 0 ? Qt::Key_Right : Qt::Key_Left, shift);
        for (int i = 0; i < std::abs(move.y()); ++i)
            QTest::keyClick(pic, move.y() > 0 ? Qt::Key_Down : Qt::Key_Up, shift);
        // Each key press moves by the nearest whole twips.
        const double step = std::round(mm * 1440 / 25.4);
        expected = QPointF(move) * step;
        break;
    }
    }

    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        const QPointF was = placeBefore.value(n);
        const QPointF is = storedPlace(n);
        const QString where = QStringLiteral("%1: %2, %3 → %4, %5")
                                  .arg(Sheet::boxName(n))
                                  .arg(was.x())
                                  .arg(was.y())
                                  .arg(is.x())
                                  .arg(is.y());
        // A box that was not to move is compared without any rounding. Label7 at 600.5 therefore
        // has to keep its fraction while other boxes move.
        if (!moved.contains(n)) {
            QVERIFY2(is == was, qPrintable(where));
            continue;
        }
        QVERIFY2(is.x() == std::round(is.x()) && is.y() == std::round(is.y()), qPrintable(where));
        // The distance is measured from the rounded old place. For Label7, 600.5 counts as 601,
        // and two presses to the right must store 657.
        const QPointF by = is - QPointF(std::round(was.x()), std::round(was.y()));
        QVERIFY2(
            std::abs(by.x() - expected.x()) <= tolerance && std::abs(by.y() - expected.y()) <= tolerance,
            qPrintable(where +
                       QStringLiteral(", expected a move of %1, %2").arg(expected.x()).arg(expected.y())));
        // The grid and the picture show the stored place.
        QCOMPARE(positionGrid()->model()->index(rowOf(n), 1).data().toString(), QString::number(is.y()));
        // Grid column 1 is the top and column 2 the left, the reverse of the x and y in
        // storedPlace. QString::number writes six significant digits, enough for whole twips on
        // this page.
        QCOMPARE(positionGrid()->model()->index(rowOf(n), 2).data().toString(), QString::number(is.x()));
        const QPointF shown = pic->boxArea(n).topLeft() - areaBefore.value(n);
        // The shift on screen is taken from the unrounded old place, because that is where the box
        // was drawn before the move. One pixel of difference is allowed.
        const QPointF wanted = (is - was) / (StockPaper::Width.twips() / pic->pageArea().width());
        QVERIFY2(std::abs(shown.x() - wanted.x()) <= 1 && std::abs(shown.y() - wanted.y()) <= 1,
                 qPrintable(where));
    }
    // One step to undo, whatever moved; no message.
    QCOMPARE(m_window->undoStack()->count(), action == Action::Nudge || action == Action::LongNudge
                                                 ? std::abs(move.x()) + std::abs(move.y())
                                                 : 1);
    // Lets waiting events run, so that a message still on its way would be recorded before the
    // list is checked.
    QTest::qWait(0);
    QCOMPARE(m_messages->texts(), QStringList());
    QVERIFY(positionRows() != before);
}

// Starts from values a plain number could not bring back, makes five changes of different kinds,
// undoes them all and redoes them. Both tables are compared raw, so undo has to restore the NULL,
// the text and the missing row themselves and not the places they were read as.
void TestFitSheet::undoGoesBackToHowTheWindowOpened()
{
    // Places the sheet reads as none, a box without a row, a fraction.
    m_db->exec(QStringLiteral("update bqsz set 上端 = NULL where 字段 = 'Label8'"));
    m_db->exec(QStringLiteral("update bqsz set 左端 = 'abc' where 字段 = 'Label9'"));
    m_db->exec(QStringLiteral("delete from bqsz where 字段 = 'Label10'"));
    m_db->exec(QStringLiteral("update bqsz set 上端 = 600.25 where 字段 = 'Label11'"));
    const Rows positions = positionRows();
    const Rows settings = m_db->rows(QStringLiteral("select * from bbsz order by rowid"));
    openWindow();
    SheetPicture* pic = picture();
    // Only makes the arrangement possible later on. Choosing a stock adds no step to undo, as the
    // count of 5 below shows.
    chooseStock(0);

    TestInput::editCell(m_window->findChild<QTableView*>(QStringLiteral("DataGrid2")), 0, 4,
                        QStringLiteral("9"));
    // Column 1 is the top of Label30. The edit goes through the grid, so steps from the grid and
    // from the picture end up on the same undo stack.
    TestInput::editCell(positionGrid(), rowOf(30), 1, QStringLiteral("4000"));
    drag(pic->boxArea(8).center().toPoint(), pic->boxArea(8).center().toPoint() + QPoint(30, 20));
    // Ctrl picks label 2, boxes 8 to 14, so one key press moves the NULL, the text, the missing
    // row and the fraction prepared above together.
    QTest::mouseClick(pic, Qt::LeftButton, Qt::ControlModifier, pic->boxArea(9).center().toPoint());
    QTest::keyClick(pic, Qt::Key_Down, Qt::ShiftModifier);
    m_window->findChild<QPushButton*>(QStringLiteral("arrangeOnStock"))->click();
    m_window->findChild<QPushButton*>(QStringLiteral("saveArrangement"))->click();
    // Two cell edits, one drag, one key press and one saved arrangement. The arrangement counts
    // once although it places the whole sheet. The redo loop below relies on the same number.
    QCOMPARE(m_window->undoStack()->count(), 5);
    const Rows movedPositions = positionRows();
    const Rows movedSettings = m_db->rows(QStringLiteral("select * from bbsz order by rowid"));
    QVERIFY(movedPositions != positions);
    // Column 4 of the first bbsz row is the font size edited above; the check proves that the
    // settings changed too, so that undoing them means something.
    QCOMPARE(movedSettings.at(0).at(4), QVariant(9.0));

    // The undo keys are sent to the window itself, so it is made active again after the edits and
    // button clicks.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    undoAll();
    QCOMPARE(positionRows(), positions);
    QCOMPARE(m_db->rows(QStringLiteral("select * from bbsz order by rowid")), settings);
    // Moving Label10 may have given it a row; undo then has to remove that row, not merely reset
    // its numbers.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from bqsz where 字段 = 'Label10'")), QVariant(0));
    // The picture and the grid show it.
    const SheetLayout stored = readSheetLayout({});
    for (int n = 1; n <= Sheet::BoxCount; ++n)
        QVERIFY2(pic->sheet().box(n).rect.top == stored.box(n).rect.top &&
                     pic->sheet().box(n).rect.left == stored.box(n).rect.left,
                 qPrintable(Sheet::boxName(n)));
    // The fraction is shown as it was stored, not rounded to 600 as a move would leave it.
    QCOMPARE(positionGrid()->model()->index(rowOf(11), 1).data().toString(), QStringLiteral("600.25"));

    for (int i = 0; i < 5; ++i)
        QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(positionRows(), movedPositions);
    QCOMPARE(m_db->rows(QStringLiteral("select * from bbsz order by rowid")), movedSettings);
    QTest::qWait(0);
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestFitSheet::refusedMoveLeavesTheStoreUnchanged_data()
{
    QTest::addColumn<QString>("refusal"); // how the store refuses
    QTest::addColumn<QString>("message"); // a part of what the user is told
    QTest::newRow("the database refuses one box of the label")
        << QStringLiteral("trigger") << QStringLiteral("kept");
    QTest::newRow("another copy holds the file") << QStringLiteral("lock") << QStringLiteral("位置没有保存");
}

// Tries a label move and a single box move while the store refuses, and expects the table, the
// picture and the undo stack to stay as they were, with one message for each attempt.
void TestFitSheet::refusedMoveLeavesTheStoreUnchanged()
{
    QFETCH(QString, refusal);
    QFETCH(QString, message);
    openWindow();
    SheetPicture* pic = picture();
    const Rows before = positionRows();
    const QRectF labelWas = pic->boxArea(50);

    std::unique_ptr<Connection> other;
    if (refusal == QLatin1String("trigger")) {
        // Label53 is the fourth of the boxes 50 to 56. SQLite's abort takes back the refused
        // statement alone, so boxes of the label updated earlier return to their places only if
        // the whole move is rolled back. The word 'kept' must reach the user's message.
        m_db->exec(QStringLiteral("create trigger keep before update on bqsz when old.字段 = 'Label53' "
                                  "begin select raise(abort, 'kept'); end"));
    } else {
        // Each of the two moves waits for the lock as long as the busy timeout allows. 100 ms
        // keeps the test short; cleanup restores the longer time.
        Connection::setBusyTimeoutForTests(100);
        other = std::make_unique<Connection>(m_db->path());
        other->begin();
    }
    // A whole label by its handle, then one of its boxes by a key.
    const QPoint handle = pic->handleArea(Sheet::labelOfBox(50)).center().toPoint();
    drag(handle, handle + QPoint(20, 30));
    QTest::mouseClick(pic, Qt::LeftButton, {}, pic->boxArea(53).center().toPoint());
    QTest::keyClick(pic, Qt::Key_Left);
    // Ends the other connection's hold on the file before the rows are read for the comparison.
    other.reset();

    QCOMPARE(positionRows(), before);
    QTRY_COMPARE(m_messages->texts().size(), 2);
    for (const QString& text : m_messages->texts())
        QVERIFY2(text.contains(message), qPrintable(text));
    // A refused move must leave no step behind, or a later Ctrl+Z would undo something that never
    // happened.
    QCOMPARE(m_window->undoStack()->count(), 0);
    // The drag had already moved the label on screen, so the picture has to take it back after the
    // refusal.
    QCOMPARE(pic->boxArea(50), labelWas);
    QCOMPARE(m_messages->endedWith(), -1);
}

// A text cut short at its box's edge is outlined in red; a text that fits
// is not.
void TestFitSheet::pictureMarksCutText()
{
    // The long text becomes the first line of label 1, box 1, and the short one the first line of
    // label 2, box 8. Both boxes are then examined in the same image.
    m_program->queue().appendCopies({QStringLiteral("当归当归当归当归当归当归当归当归当归当归当归当归")}, 1,
                                    Sheet::LabelCount);
    m_program->queue().appendCopies({QStringLiteral("黄芪")}, 1, Sheet::LabelCount);
    openWindow();
    SheetPicture* pic = picture();
    const QImage image = pic->grab().toImage();
    const qreal ratio = pic->devicePixelRatioF();
    // Counts reddish pixels in a band of four rows around the box's top edge, from one above it to
    // two below, so the exact row of the line does not matter. Two columns are left out at each
    // end, away from the corners. The colour limits leave room for a softened line.
    const auto redOnTopEdge = [&](int box) {
        const QRectF area = pic->boxArea(box);
        int red = 0;
        for (int x = int(area.left()) + 2; x < int(area.right()) - 2; ++x)
            for (int dy = -1; dy <= 2; ++dy) {
                // Areas are in the widget's logical pixels, while the grabbed image has device
                // pixels. At a ratio of 2 the point 100, 40 is read at 200, 80.
                const QColor c = image.pixelColor(QPoint(x, int(area.top()) + dy) * ratio);
                red += c.red() > 160 && c.green() < 90 && c.blue() < 90;
            }
        return red;
    };
    // More than ten hits means a drawn line rather than a stray pixel: a line one pixel high
    // reaches that with eleven columns.
    QVERIFY(redOnTopEdge(1) > 10);
    QCOMPARE(redOnTopEdge(8), 0);
}

// Changes the sheet from several sides, the grid, the settings, the selection and the queue, and
// checks after each that the open picture has followed without being reopened.
void TestFitSheet::pictureFollowsTheStoreAndTheGrid()
{
    m_db->queueLabels(2, QStringLiteral("当归"), true);
    m_program->queue().load();
    openWindow();
    SheetPicture* pic = picture();
    // Two queued labels, and the captions of the field order elsewhere.
    QCOMPARE(pic->sheet().box(1).text, QStringLiteral("当归1"));
    QCOMPARE(pic->sheet().box(8).text, QStringLiteral("当归2"));

    const QRectF was = pic->boxArea(50);
    TestInput::editCell(positionGrid(), rowOf(50), 1, QStringLiteral("3400"));
    QCOMPARE(pic->sheet().box(50).rect.top, 3400.0);
    // Pixels per twip, the inverse of the scale used for drags. Label50 starts with its top at
    // 3260, so 3400 must lower it by 140 twips on screen.
    const double pixelsPerTwip = pic->pageArea().width() / StockPaper::Width.twips();
    QVERIFY(std::abs(pic->boxArea(50).top() - (was.top() + 140 * pixelsPerTwip)) < 0.01);
    QCOMPARE(pic->boxArea(50).left(), was.left());

    TestInput::editCell(m_window->findChild<QTableView*>(QStringLiteral("DataGrid2")), 0, 4,
                        QStringLiteral("14"));
    // The size is edited once in the settings row, and the last box of the sheet is read to show
    // that it reaches beyond the first label.
    QCOMPARE(pic->sheet().box(112).fontSize, 14.0);

    // A click on a box makes its row current, and the current row picks its box.
    QTest::mouseClick(pic, Qt::LeftButton, {}, pic->boxArea(36).center().toPoint());
    QCOMPARE(positionGrid()->currentIndex().row(), rowOf(36));
    // The other direction of the link: setting the current row in code must pick the box. Box 66
    // is the third line of label 10, since nine labels of seven lines end at 63.
    positionGrid()->setCurrentIndex(positionGrid()->model()->index(rowOf(66), 2));
    QCOMPARE(pic->selectedBox(), 66);
    auto* position = m_window->findChild<QLabel*>(QStringLiteral("selectionPosition"));
    QVERIFY2(position->text().startsWith(QStringLiteral("Label66（标签B3 第3行）")),
             qPrintable(position->text()));
    QVERIFY2(position->text().contains(QStringLiteral("左端 2835 缇")), qPrintable(position->text()));

    // A label queued meanwhile shows at once.
    m_program->queue().appendCopies({QStringLiteral("黄芪")}, 1, Sheet::LabelCount);
    // Two labels were queued already and fill boxes 1 to 14, so the third one starts at box 15.
    QCOMPARE(pic->sheet().box(15).text, QStringLiteral("黄芪"));
}

// Stores a preset first and then the custom entry, whose numbers can be typed. The store is read
// back through a new StockSettingsStore, so the checks do not rest on what the window remembers.
void TestFitSheet::stockIsStoredAndCustomNumbersChecked()
{
    openWindow();
    chooseStock(1);
    const LabelStock gaps = LabelStock::presets().at(1);
    std::optional<StoredStock> stored = StockSettingsStore().stock();
    QVERIFY(stored);
    QCOMPARE(stored->name, gaps.name);
    QVERIFY(picture()->stock() && picture()->stock()->sameLabels(gaps));

    auto* combo = m_window->findChild<QComboBox*>(QStringLiteral("stockName"));
    chooseStock(combo->count() - 1);
    QCOMPARE(StockSettingsStore().stock()->name, LabelStock::CustomName);
    auto* width = m_window->findChild<QDoubleSpinBox*>(QStringLiteral("labelWidth"));
    QVERIFY(width->isEnabled());

    // Numbers typed for the stock are stored as typed, or refused.
    const struct {
        double width;
        bool stored;
    } typed[] = {{45, true}, {60, false}};
    for (const auto& t : typed) {
        // Cleared for each number, so an empty list means that this number was accepted.
        m_messages->clear();
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, QString::number(t.width));
        QTest::keyClick(width, Qt::Key_Return);
        QTest::qWait(0);
        QCOMPARE(StockSettingsStore().stock()->labelWidth, t.stored ? t.width : 45.0);
        QCOMPARE(m_messages->texts().isEmpty(), t.stored);
        QCOMPARE(width->value(), t.stored ? t.width : 45.0);
    }
    // The text left from the last number, 60, must say that labels would lie on top of one another
    // (叠在一起).
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("叠在一起")), qPrintable(m_messages->lastText()));
}

// Asks for an arrangement without a stock, then cancels one, then saves one. The expected places
// come from arrangeOnStock itself, so this checks the preview, the storing and the undo, not the
// arithmetic of the arrangement.
void TestFitSheet::arrangementIsPreviewedThenStoredInOneStep()
{
    openWindow();
    auto* arrange = m_window->findChild<QPushButton*>(QStringLiteral("arrangeOnStock"));
    // Without a stock there is nothing to arrange on.
    arrange->click();
    QTRY_COMPARE(m_messages->texts().size(), 1);
    QVERIFY(m_messages->lastText().contains(QStringLiteral("标签纸")));

    chooseStock(0);
    const Rows before = positionRows();
    const StockArrangement expected =
        arrangeOnStock(LabelStock::presets().at(0), Length::fromTwips(Sheet::DeliveredLeftMargin),
                       Length::fromTwips(Sheet::DeliveredTopMargin), Sheet::DeliveredFontSize);
    QVERIFY(expected.fits());
    // Cancel comes first. The unchanged rows found in the second pass prove that it stored
    // nothing, and that pass also shows that a new preview can be started after it.
    for (const char* answer : {"cancelArrangement", "saveArrangement"}) {
        arrange->click();
        // The picture shows the arrangement; nothing is stored yet.
        for (int n = 1; n <= Sheet::BoxCount; ++n)
            QVERIFY2(picture()->sheet().box(n).rect.top == expected.positions[n - 1].top &&
                         picture()->sheet().box(n).rect.left == expected.positions[n - 1].left,
                     qPrintable(Sheet::boxName(n)));
        QCOMPARE(positionRows(), before);
        // Nothing else changes the sheet meanwhile.
        QVERIFY(!positionGrid()->isEnabled());
        m_window->findChild<QPushButton*>(QLatin1String(answer))->click();
    }
    for (int n = 1; n <= Sheet::BoxCount; ++n)
        QCOMPARE(storedPlace(n), QPointF(expected.positions[n - 1].left, expected.positions[n - 1].top));
    // One step for the whole sheet, and none for the cancelled preview or the choice of the stock.
    QCOMPARE(m_window->undoStack()->count(), 1);
    undoAll();
    QCOMPARE(positionRows(), before);
}

// Opens the alignment page's preview, then enters two measurements in the correction dialog one
// after the other and follows them into the store and the window's label.
void TestFitSheet::alignmentPageAndCorrection()
{
    openWindow();
    chooseStock(2);
    m_window->findChild<QPushButton*>(QStringLiteral("printAlignmentPage"))->click();
    auto* preview = m_window->findChild<AlignmentPreview*>(QStringLiteral("alignmentPreview"));
    QVERIFY(preview);
    QTRY_VERIFY(preview->isVisible());
    QCOMPARE(preview->findChild<QToolBar*>()->actions().constLast()->text(), QStringLiteral("打印"));
    preview->close();

    // Measured values are stored and read back; the printed values take
    // the correction off.
    const struct {
        QVector<double> measured;
        bool inPreviewAndPdf;
        bool identity;
    } entries[] = {{{31.5, 28, 151.5, 248}, true, false}, {{30, 30, 150, 250}, false, true}};
    for (const auto& entry : entries) {
        m_window->findChild<QPushButton*>(QStringLiteral("correctPrinter"))->click();
        auto* dialog = m_window->findChild<PrinterCorrectionDialog*>(QStringLiteral("printerCorrection"));
        QVERIFY(dialog);
        const QStringList names{QStringLiteral("firstMarkLeft"), QStringLiteral("firstMarkTop"),
                                QStringLiteral("markAcross"), QStringLiteral("markDown")};
        for (int i = 0; i < names.size(); ++i)
            dialog->findChild<QDoubleSpinBox*>(names.at(i))->setValue(entry.measured.at(i));
        dialog->findChild<QCheckBox*>(QStringLiteral("inPreviewAndPdf"))->setChecked(entry.inPreviewAndPdf);
        dialog->findChild<QPushButton*>(QStringLiteral("saveCorrection"))->click();
        // Waits until the dialog object is gone, not just hidden. Otherwise findChild in the next
        // pass could return the old one.
        QTRY_VERIFY(!m_window->findChild<PrinterCorrectionDialog*>(QStringLiteral("printerCorrection")));
        const PrinterSetting setting = PrinterSetting::read();
        QCOMPARE(setting.correction.isIdentity(), entry.identity);
        QCOMPARE(setting.inPreviewAndPdf, entry.inPreviewAndPdf);
        // The result is dereferenced without a check, so a new entry here needs values that
        // fromMeasurement accepts.
        const PrinterCorrection expected = *PrinterCorrection::fromMeasurement(
            {Length::fromMm(entry.measured[0]), Length::fromMm(entry.measured[1]),
             Length::fromMm(entry.measured[2]), Length::fromMm(entry.measured[3])});
        QCOMPARE(setting.correction.scaleAcross(), expected.scaleAcross());
        QCOMPARE(setting.correction.offsetDown(), expected.offsetDown());
        QVERIFY(m_window->findChild<QLabel*>(QStringLiteral("correctionState"))
                    ->text()
                    .contains(entry.identity ? QStringLiteral("不校正") : QStringLiteral("已校正")));
    }
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestFitSheet::correctionInThePrintedPdf_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("inPreviewAndPdf");
    QTest::newRow("no correction stored") << false << false;
    QTest::newRow("a correction for paper only") << true << false;
    QTest::newRow("a correction asked for in the PDF too") << true << true;
}

// Prints the same sheet through the report and through the separate PDF tool, then looks up where
// three texts landed. A stored correction may move them only when it was asked for in PDF files.
void TestFitSheet::correctionInThePrintedPdf()
{
    QFETCH(bool, stored);
    QFETCH(bool, inPreviewAndPdf);
    // The positions are read back with pdftotext. Without that program the test fails rather than
    // being skipped.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "pdftotext");
    const AlignmentMeasurement measured{Length::fromMm(32), Length::fromMm(27), Length::fromMm(148.5),
                                        Length::fromMm(252.5)};
    // Has to be stored before the report and the tool start, so that both can find it.
    if (stored)
        StockSettingsStore().saveMeasurement(measured.toStored(inPreviewAndPdf));
    // Fills all the labels with texts that differ, so a word found in the PDF belongs to exactly
    // one box.
    for (int k = 1; k <= Sheet::LabelCount; ++k) {
        QVariantList lines;
        for (int line = 1; line <= Sheet::LinesPerLabel; ++line)
            lines << textOf(k, line);
        m_db->exec(QStringLiteral("insert into back values (?, ?, ?, ?, ?, ?, ?, NULL, %1)").arg(k), lines);
    }
    m_program->queue().load();
    SheetReport report(m_program->queue());

    // The report prints to a PDF file as its print tool would, and the
    // PDF tool writes the same sheet.
    const QString pdf = m_db->folder() + QStringLiteral("/sheet.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Puts the origin at the corner of the paper instead of the printable area, so that places
    // measured from the page's edge can be compared.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    emit report.paintRequested(&printer);
    const QString toolPdf = m_db->folder() + QStringLiteral("/tool.pdf");
    QProcess tool;
    // TAGMILL_SHEET_PDF has to be defined by the build as a string literal with the tool's path.
    // The tool runs as a process of its own and learns about the correction from the database file
    // alone.
    tool.start(QStringLiteral(TAGMILL_SHEET_PDF), {m_db->path(), toolPdf});
    QVERIFY(tool.waitForFinished());
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());

    // A correction meant for paper alone must leave the PDF as designed, so that row expects the
    // default, which changes nothing, just like the row with nothing stored.
    const PrinterCorrection correction =
        stored && inPreviewAndPdf ? *PrinterCorrection::fromMeasurement(measured) : PrinterCorrection();
    for (const QString& file : {pdf, toolPdf}) {
        const QHash<QString, QPointF> words = pdfWords(file);
        // The first box, one in the middle and the last. A wrong scale grows with the distance
        // from the origin, so it shows best in the far ones.
        for (int box : {1, 50, 112}) {
            const QPointF designed = report.sheetLayout().pageRect(box).topLeft();
            // The correction works in twips and the PDF is measured in points, 20 twips each. The
            // half point allowed below is thus 10 twips, about 0.18 mm.
            const QPointF expected = correction.map(designed) / Sheet::TwipsPerPoint;
            // A text that is not found gives 0, 0, which then fails the comparison and appears as
            // such in its message.
            const QPointF at = words.value(textOf(Sheet::labelOfBox(box), Sheet::lineOfBox(box)));
            QVERIFY2(std::abs(at.x() - expected.x()) < 0.5 && std::abs(at.y() - expected.y()) < 0.5,
                     qPrintable(QStringLiteral("%1 in %2 at %3, %4 pt, not %5, %6")
                                    .arg(Sheet::boxName(box), QFileInfo(file).fileName())
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(expected.x())
                                    .arg(expected.y())));
        }
    }
    QCOMPARE(report.printerSetting().inPreviewAndPdf, stored && inPreviewAndPdf);
}

// Checks that opening the window, moving a box and preparing a report work without the settings
// table and do not create it.
void TestFitSheet::fileWithoutStockSettingsWorksAsBefore()
{
    const QString settingsTable =
        QStringLiteral("select count(*) from sqlite_master where name = 'tagmill_settings'");
    QCOMPARE(m_db->scalar(settingsTable), QVariant(0));
    m_db->queueLabels(3);
    m_program->queue().load();
    openWindow();
    auto* combo = m_window->findChild<QComboBox*>(QStringLiteral("stockName"));
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(!picture()->stock());
    QVERIFY(m_window->findChild<QLabel*>(QStringLiteral("correctionState"))
                ->text()
                .contains(QStringLiteral("不校正")));
    // A move works without them, and stores nothing of them.
    QTest::mouseClick(picture(), Qt::LeftButton, {}, picture()->boxArea(2).center().toPoint());
    QTest::keyClick(picture(), Qt::Key_Down);
    // One press is 0.5 mm, rounded to 28 twips, so the top goes from 567 to 595.
    QCOMPARE(storedPlace(2).y(), 567.0 + 28);
    m_window->close();

    // The sheet prints as it always did.
    m_program->queue().load();
    // A report made after the window has closed, so the 595 below must come from the store and not
    // from the window.
    SheetReport report(m_program->queue());
    const SheetLayout layout = report.sheetLayout();
    QCOMPARE(layout.box(2).rect.top, 595.0);
    QCOMPARE(layout.box(1).text, QStringLiteral("当归"));
    QVERIFY(report.printerSetting().correction.isIdentity());
    // Asked again at the end, because merely reading the stock or the correction must not have
    // created the table.
    QCOMPARE(m_db->scalar(settingsTable), QVariant(0));
    QTest::qWait(0);
    QCOMPARE(m_messages->texts(), QStringList());
}

// Supplies main with an application object and runs the slots. The moc file has to be included in
// this source because the class with Q_OBJECT is declared here and not in a header.
QTEST_MAIN(TestFitSheet)
#include "tst_fitsheet.moc"
