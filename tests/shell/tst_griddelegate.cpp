#include "data/fonts.h"
#include "shell/griddelegate.h"
#include "shell/programstyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

// The grids' delegate must draw every cell exactly as Qt's own delegate
// does: the same pixels, in every state a grid's cells are seen in.
class TestGridDelegate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void drawsAsQtsDelegate_data();
    void drawsAsQtsDelegate();
    void keepsOnlyTheTextsItLaysOut();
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

QTEST_MAIN(TestGridDelegate)
#include "tst_griddelegate.moc"
