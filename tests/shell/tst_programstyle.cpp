/*
 * Renders one style primitive through ProgramStyle and again through a plain Fusion style from
 * QStyleFactory, then compares the two images pixel for pixel. Each _data function fills a table
 * whose rows Qt Test feeds to the test of the same name. The test builds one style option from its
 * row and passes it to both styles through drawn(), so a difference comes from the styles and not
 * from their input.
 */
#include "shell/programstyle.h"

#include <QFrame>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QtTest>

// What the program's style draws itself over the desktop's Fusion style,
// it draws pixel for pixel as Fusion would. (The main window's toolbar is
// checked with the main window.)
class TestProgramStyle : public QObject
{
    Q_OBJECT
private slots:
    void framesAsFusionDrawsThem_data();
    void framesAsFusionDrawsThem();
    void cellPanelsAsFusionDrawsThem_data();
    void cellPanelsAsFusionDrawsThem();
};

namespace
{
// What a style draws for one primitive over a background of stripes, on
// which a pixel blended differently, or drawn where it should not be, shows.
QImage drawn(const QStyle& style, QStyle::PrimitiveElement element, const QStyleOption& option,
             const QWidget* widget, int scale = 1)
{
    // The pixel size grows with the scale while the ratio keeps the painter's coordinates at 240
    // by 120, so the same rect serves every scale. At scale 2 the image is 480 by 240 pixels and a
    // stripe is two pixels high.
    QImage image(240 * scale, 120 * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    // A new QImage holds undefined pixels. The stripes cover all 120 rows, the last pass painting
    // 118 and 119, so nothing undefined enters the comparison.
    for (int y = 0; y < 120; y += 2) {
        painter.fillRect(QRect(0, y, 240, 1), QColor(250, 240, 230));
        painter.fillRect(QRect(0, y + 1, 240, 1), QColor(40, 60, 90));
    }
    style.drawPrimitive(element, &option, &painter, widget);
    return image;
}
} // namespace

void TestProgramStyle::framesAsFusionDrawsThem_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("windowPicture");
    QTest::newRow("a grid's frame") << QRect(5, 7, 220, 100) << 1 << false;
    QTest::newRow("two pixels square") << QRect(10, 10, 2, 2) << 1 << false;
    // Left and right edge fall on the same column, x = 10, so a border pixel drawn twice would
    // blend twice.
    QTest::newRow("one pixel wide") << QRect(10, 10, 1, 40) << 1 << false;
    QTest::newRow("on a screen twice as fine") << QRect(5, 7, 220, 100) << 2 << false;
    QTest::newRow("a window's brush of a picture") << QRect(5, 7, 220, 100) << 1 << true;
}

void TestProgramStyle::framesAsFusionDrawsThem()
{
    QFETCH(QRect, rect);
    QFETCH(int, scale);
    QFETCH(bool, windowPicture);
    const ProgramStyle program;
    QCOMPARE(program.baseStyle()->name().toLower(), QStringLiteral("fusion"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QFrame frame;
    frame.setFrameShape(QFrame::StyledPanel);
    QStyleOptionFrame option;
    // initFrom() also takes the widget's own rect, so the row's rect has to be set after it.
    option.initFrom(&frame);
    option.rect = rect;
    if (windowPicture) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        option.palette.setBrush(QPalette::Window, QBrush(picture));
    }
    const QImage expected = drawn(*fusion, QStyle::PE_Frame, option, &frame, scale);
    // Fusion draws nothing for PE_CustomBase, which leaves the bare stripes. Without this check,
    // two styles drawing nothing would pass as equal.
    QVERIFY(expected != drawn(*fusion, QStyle::PE_CustomBase, option, &frame, scale)); // Fusion drew a frame
    QCOMPARE(drawn(program, QStyle::PE_Frame, option, &frame, scale), expected);
}

void TestProgramStyle::cellPanelsAsFusionDrawsThem_data()
{
    QTest::addColumn<bool>("picked");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("background");
    QTest::addColumn<bool>("alternate");
    QTest::newRow("plain") << false << true << false << false;
    QTest::newRow("plain, alternate row") << false << true << false << true;
    QTest::newRow("picked") << true << true << false << false;
    // With State_Active off, the selection takes its colour from the palette's inactive group.
    QTest::newRow("picked, window inactive") << true << false << false << false;
    QTest::newRow("a background of its own") << false << true << true << false;
}

void TestProgramStyle::cellPanelsAsFusionDrawsThem()
{
    QFETCH(bool, picked);
    QFETCH(bool, active);
    QFETCH(bool, background);
    QFETCH(bool, alternate);
    const ProgramStyle program;
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QTableView grid;
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.rect = QRect(20, 30, 150, 26);
    // setFlag() clears as well as sets, so the row overrides whatever state initFrom() took from
    // the viewport, which is not shown.
    option.state.setFlag(QStyle::State_Selected, picked);
    option.state.setFlag(QStyle::State_Active, active);
    option.text = QStringLiteral("当归");
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (alternate)
        option.features |= QStyleOptionViewItem::Alternate;
    if (background)
        option.backgroundBrush = QColor(200, 230, 200);
    // A plain cell's panel may leave the stripes as they are, so this test does not ask that
    // Fusion drew something.
    const QImage expected = drawn(*fusion, QStyle::PE_PanelItemViewItem, option, &grid);
    QCOMPARE(drawn(program, QStyle::PE_PanelItemViewItem, option, &grid), expected);
}

QTEST_MAIN(TestProgramStyle)
#include "tst_programstyle.moc"
