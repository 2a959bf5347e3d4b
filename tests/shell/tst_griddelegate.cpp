#include "data/fonts.h"
#include "shell/griddelegate.h"
#include "shell/gridview.h"
#include "shell/programstyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

// The grids' delegate must draw every cell exactly as Qt's own delegate
// does, and the grids' view its lines as Qt's view does: the same pixels,
// in every state a grid is seen in.
class TestGridDelegate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void drawsAsQtsDelegate_data();
    void drawsAsQtsDelegate();
    void keepsOnlyTheTextsItLaysOut();
    void linesDrawnAsQtsView_data();
    void linesDrawnAsQtsView();
};

namespace
{
// A grid of the kinds of cell the windows show, and a few they do not.
std::unique_ptr<QStandardItemModel> cells()
{
    auto model = std::make_unique<QStandardItemModel>(0, 3);
    const QList<QVariant> values{
        QStringLiteral("当归"),
        QStringLiteral("2026-12-01"),
        QString(),
        QStringLiteral("炒当归炒当归炒当归炒当归炒当归炒当归炒当归炒当归"), // shortened with "…"
        12345,
        QStringLiteral("甘肃\n四川"),
        QStringLiteral("1kg"),
        QStringLiteral("张明"),
        QStringLiteral("䗪虫"), // a character the windows' own face lacks
        QStringLiteral("麸炒何首乌饮片"),
        QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"), // no place to break
        QStringLiteral("生金钱草 颗粒 甘肃省定西市"),
    };
    for (int i = 0; i < values.size(); ++i) {
        auto* item = new QStandardItem;
        item->setData(values.at(i), Qt::DisplayRole);
        auto* right = new QStandardItem(i % 3 == 0 ? QStringLiteral("B%1").arg(i)
                                                   : QStringLiteral("甘肃省定西市岷县%1").arg(i));
        right->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->appendRow({item, right, new QStandardItem(QStringLiteral("片"))});
    }
    return model;
}

enum class State { Plain, RowSelected, RowSelectedInactive, Disabled, FocusOnCell };

// Wide enough for most texts, or so narrow that most are shortened.
enum class Width { Wide, Narrow };

QImage drawn(QAbstractItemDelegate* delegate, State state, Width width = Width::Wide)
{
    const std::unique_ptr<QStandardItemModel> model = cells();
    QTableView view;
    // Colours of their own for each group, so that a text drawn in another
    // group's colour shows.
    QPalette colours = view.palette();
    colours.setColor(QPalette::Inactive, QPalette::Text, Qt::darkBlue);
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::yellow);
    colours.setColor(QPalette::Disabled, QPalette::Text, Qt::darkGreen);
    colours.setColor(QPalette::Disabled, QPalette::HighlightedText, Qt::cyan);
    view.setPalette(colours);
    view.setItemDelegate(delegate);
    view.setModel(model.get());
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
    view.resize(width == Width::Wide ? 420 : 230, 360);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return {};
    switch (state) {
    case State::Plain:
        view.clearSelection();
        view.setCurrentIndex({});
        break;
    case State::RowSelected:
    case State::RowSelectedInactive:
        view.selectRow(0);
        view.selectRow(3);
        if (state == State::RowSelectedInactive) {
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
        } else {
            QApplication::setActiveWindow(&view);
        }
        break;
    case State::Disabled:
        view.selectRow(1);
        view.setEnabled(false);
        break;
    case State::FocusOnCell:
        QApplication::setActiveWindow(&view);
        view.setFocus();
        view.setCurrentIndex(model->index(4, 0));
        break;
    }
    QImage image = view.grab().toImage();
    view.setItemDelegate(nullptr);
    return image;
}
} // namespace

void TestGridDelegate::initTestCase()
{
    Fonts::addOwnFaces(TAGMILL_OWN_FACES);
    QApplication::setStyle(new ProgramStyle);
    QApplication::setFont(Fonts::screenSong(10.5));
}

void TestGridDelegate::drawsAsQtsDelegate_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<Width>("width");
    for (const auto& [name, width] : {std::pair{"", Width::Wide}, std::pair{", narrow", Width::Narrow}}) {
        const auto row = [name = QByteArray(name)](const char* state) { return state + name; };
        QTest::newRow(row("nothing picked")) << State::Plain << width;
        QTest::newRow(row("rows picked")) << State::RowSelected << width;
        QTest::newRow(row("rows picked, window inactive")) << State::RowSelectedInactive << width;
        QTest::newRow(row("grid disabled")) << State::Disabled << width;
        QTest::newRow(row("focus on a cell")) << State::FocusOnCell << width;
    }
}

void TestGridDelegate::drawsAsQtsDelegate()
{
    QFETCH(State, state);
    QFETCH(Width, width);
    QStyledItemDelegate qts;
    GridDelegate ours;
    const QImage expected = drawn(&qts, state, width);
    const QImage actual = drawn(&ours, state, width);
    QVERIFY(!expected.isNull());
    // The cells it draws itself are most of the grid, the shortened ones
    // among them.
    QVERIFY2(ours.textsKept() >= 8, qPrintable(QString::number(ours.textsKept())));
    QVERIFY2(ours.shortenedKept() >= (width == Width::Narrow ? 10 : 3),
             qPrintable(QString::number(ours.shortenedKept())));
    if (actual != expected) {
        const QString where =
            QDir::temp().filePath(QStringLiteral("griddelegate-%1-%2").arg(int(state)).arg(int(width)));
        expected.save(where + QStringLiteral("-qt.png"));
        actual.save(where + QStringLiteral("-ours.png"));
        QFAIL(qPrintable(QStringLiteral("drawn differently; both pictures are in %1-*.png").arg(where)));
    }
}

// Each distinct text is laid out once; text on two lines and empty cells
// are left to Qt's delegate and not laid out.
void TestGridDelegate::keepsOnlyTheTextsItLaysOut()
{
    GridDelegate delegate;
    drawn(&delegate, State::Plain);
    const qsizetype kept = delegate.textsKept();
    // Twelve texts in the first column, less the empty one and the one on
    // two lines; twelve in the second, one in the third.
    QCOMPARE(kept, qsizetype(12 - 2 + 12 + 1));
}

namespace
{
enum class Layout {
    Plain,
    ScrolledPartWay,
    NoHeaderDown,
    RowAndColumnHidden,
    RightToLeft,
    LeftAndTopLines,
    LeftAndTopLinesRightToLeft,
    NoGrid,
    ColumnsNarrowerThanGrid,
    TwiceTheScale,
};

// A style that asks for the lines along the top and the near edge where the
// headers are hidden.
class LeftAndTopLinesStyle : public QProxyStyle
{
public:
    LeftAndTopLinesStyle() : QProxyStyle(new ProgramStyle) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_Table_AlwaysDrawLeftTopGridLines)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The grid's viewport painted whole, then repainted in a few rectangles
// over a magenta background: the rectangles meet rows and columns at their
// edges and part way, some only a pixel or two high.
std::pair<QImage, QImage> viewportDrawn(QTableView& view, Layout layout)
{
    const std::unique_ptr<QStandardItemModel> model = cells();
    for (int i = 0; i < 3; ++i)
        model->appendRow({new QStandardItem(QStringLiteral("饮片%1").arg(i)),
                          new QStandardItem(QStringLiteral("片")), new QStandardItem(QStringLiteral("1kg"))});
    LeftAndTopLinesStyle leftAndTop;
    GridDelegate delegate;
    view.setItemDelegate(&delegate);
    view.setModel(model.get());
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
    if (layout != Layout::ColumnsNarrowerThanGrid)
        view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view.resize(420, 300);
    // Neither grid shows a current cell, whichever window is active.
    view.setFocusPolicy(Qt::NoFocus);
    switch (layout) {
    case Layout::Plain:
    case Layout::ColumnsNarrowerThanGrid:
    case Layout::TwiceTheScale:
        break;
    case Layout::ScrolledPartWay:
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        break;
    case Layout::NoHeaderDown:
        view.verticalHeader()->hide();
        break;
    case Layout::RowAndColumnHidden:
        view.setRowHidden(2, true);
        view.setColumnHidden(1, true);
        break;
    case Layout::RightToLeft:
        view.setLayoutDirection(Qt::RightToLeft);
        break;
    case Layout::LeftAndTopLinesRightToLeft:
        view.setLayoutDirection(Qt::RightToLeft);
        [[fallthrough]];
    case Layout::LeftAndTopLines:
        view.setStyle(&leftAndTop);
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        break;
    case Layout::NoGrid:
        view.setShowGrid(false);
        break;
    }
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return {};
    if (layout == Layout::ScrolledPartWay)
        view.verticalScrollBar()->setValue(view.rowHeight(0) * 3 / 2 + 1);
    QWidget* viewport = view.viewport();
    // A screen that scales the windows twice is drawn on at twice the size.
    const int scale = layout == Layout::TwiceTheScale ? 2 : 1;
    QImage whole(viewport->size() * scale, QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(scale);
    whole.fill(Qt::magenta);
    viewport->render(&whole);
    QImage parts(viewport->size() * scale, QImage::Format_ARGB32_Premultiplied);
    parts.setDevicePixelRatio(scale);
    parts.fill(Qt::magenta);
    const int row = view.rowHeight(0);
    QRegion region(QRect(0, 0, 60, row * 2));
    region += QRect(75, row + 3, 90, row * 2);
    region += QRect(viewport->width() - 50, row * 3 - 1, 50, 5);
    region += QRect(10, viewport->height() - 30, 200, 30);
    region += QRect(200, row * 4 - 1, 40, 2);
    viewport->render(&parts, QPoint(), region);
    view.setItemDelegate(nullptr);
    view.setModel(nullptr);
    view.setStyle(nullptr);
    return {whole, parts};
}
} // namespace

void TestGridDelegate::linesDrawnAsQtsView_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::newRow("plain") << Layout::Plain;
    QTest::newRow("scrolled part of a row") << Layout::ScrolledPartWay;
    QTest::newRow("no header down the side") << Layout::NoHeaderDown;
    QTest::newRow("a row and a column hidden") << Layout::RowAndColumnHidden;
    QTest::newRow("right to left") << Layout::RightToLeft;
    QTest::newRow("left and top lines asked for") << Layout::LeftAndTopLines;
    QTest::newRow("left and top lines, right to left") << Layout::LeftAndTopLinesRightToLeft;
    QTest::newRow("no grid") << Layout::NoGrid;
    QTest::newRow("columns narrower than the grid") << Layout::ColumnsNarrowerThanGrid;
    QTest::newRow("twice the scale") << Layout::TwiceTheScale;
}

void TestGridDelegate::linesDrawnAsQtsView()
{
    QFETCH(Layout, layout);
    QTableView qts;
    GridTableView ours;
    const auto [expectedWhole, expectedParts] = viewportDrawn(qts, layout);
    const auto [actualWhole, actualParts] = viewportDrawn(ours, layout);
    QVERIFY(!expectedWhole.isNull());
    QCOMPARE(ours.gridStyle(), Qt::NoPen);
    const QString where = QDir::temp().filePath(QStringLiteral("gridlines-%1").arg(int(layout)));
    for (const auto& [expected, actual, part] :
         {std::tuple{expectedWhole, actualWhole, "whole"}, std::tuple{expectedParts, actualParts, "parts"}}) {
        if (actual != expected) {
            expected.save(QStringLiteral("%1-%2-qt.png").arg(where, part));
            actual.save(QStringLiteral("%1-%2-ours.png").arg(where, part));
            QFAIL(qPrintable(
                QStringLiteral("%1 drawn differently; both pictures are in %2-%1-*.png").arg(part, where)));
        }
    }
}

QTEST_MAIN(TestGridDelegate)
#include "tst_griddelegate.moc"
