/*
 * Edits the box positions and sheet settings that the printed sheet is laid out from, in two grids
 * and on a picture, with the label stock and printer correction beside them. open() builds the
 * window and load() fills it. A grid edit is stored by its model and then recorded as a CellEdit;
 * a drag or an arrangement goes through storePlaces() and becomes a PositionMove. After either,
 * the layout is read back into m_layout, so the picture shows what is stored. While the
 * arrangement bar is up, the picture holds an unsaved preview and undo is blocked.
 */
#include "printing/printsettingswindow.h"

#include "data/dberror.h"
#include "data/fonts.h"
#include "data/gridmodel.h"
#include "data/printqueue.h"
#include "data/sheetsettingsstore.h"
#include "data/stocksettingsstore.h"
#include "design/sheetdesign.h"
#include "printing/alignmentpreview.h"
#include "printing/printercorrection.h"
#include "printing/printercorrectiondialog.h"
#include "printing/sheetpicture.h"
#include "printing/stockarrangement.h"
#include "shell/gridview.h"
#include "shell/messagebox.h"
#include "shell/textcolor.h"
#include "shell/windowowner.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// The window is drawn in twips; at 96 dots per inch a pixel is 15 twips.
constexpr double TwipsPerPixel = 15;

int pixels(double twips)
{
    return qRound(twips / TwipsPerPixel);
}

// Both edges are rounded, so neighbouring controls keep their spacing.
QRect twipRect(double left, double top, double width, double height)
{
    // Example: left 100 and width 100 twips have their edges at pixels 7 and 13, so the width is
    // 6. Rounding the width alone would give 7 and run into a neighbour that starts at 200 twips.
    const int l = pixels(left);
    const int t = pixels(top);
    return QRect(l, t, pixels(left + width) - l, pixels(top + height) - t);
}

// The map: one text per label, where the label lies on the sheet.
constexpr double MapLeft = 6840;
constexpr double MapTop = 3120;
constexpr double MapColumnStep = 720;
constexpr double MapRowStep = 480;

// A number as typed; full-width digits from a Chinese input method count.
// The sheet reads its settings as single-precision numbers, so a number
// past their range is none it could use.
std::optional<double> typedNumber(const QVariant& value)
{
    const QString text = value.toString().normalized(QString::NormalizationForm_KC).trimmed();
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !Sheet::fitsSetting(number))
        return std::nullopt;
    return number;
}

// Refuses what the sheet could not use: a position or margin that is no
// number, a font size it cannot print. An accepted number is stored as a
// number. Text columns take any text. The same words for a typed cell and
// for a box moved in the picture.
QString settingRefusal(SettingKind kind, const QString& column, QVariant& value)
{
    // Text is let through before anything is parsed, so the value stays exactly as typed.
    if (kind == SettingKind::Text)
        return QString();
    const std::optional<double> number = typedNumber(value);
    if (number && (kind == SettingKind::Twips || Sheet::printableFontSize(*number))) {
        // The caller's value is replaced on acceptance alone: a typed "１２" becomes the number 12,
        // while a refused value is left untouched and can be quoted in the message.
        value = *number;
        return QString();
    }
    const QString rule = kind == SettingKind::Twips
                             ? QStringLiteral("“%1”须填数字（单位：缇，567 缇为 1 厘米）。").arg(column)
                             : QStringLiteral("“%1”须填 %2 到 %3 之间的数字（单位：磅）。")
                                   .arg(column)
                                   .arg(Sheet::MinFontSize)
                                   .arg(Sheet::MaxFontSize);
    const QString typed = value.toString().trimmed();
    const QString refused =
        typed.isEmpty() ? QStringLiteral("不能留空，") : QStringLiteral("“%1”不能用，").arg(typed);
    return rule + QLatin1Char('\n') + refused + QStringLiteral("原来的值未改动。");
}

// An empty answer accepts the edit. Columns past the end of the kinds count as text. The column's
// caption is looked up at the time of the edit, because the rules are set before load() binds the
// columns. The model is held by a plain pointer and has to live as long as the rules, which is so
// when they are given to that same model.
GridModel::Validator cellRules(QVector<SettingKind> kinds, const GridModel* model)
{
    return [kinds = std::move(kinds), model](int, int column, QVariant& value) -> QString {
        return settingRefusal(kinds.value(column, SettingKind::Text),
                              model->headerData(column, Qt::Horizontal).toString(), value);
    };
}

// A settings grid: cells picked one by one and edited in place.
QTableView* grid(const QString& name, GridModel* model, QWidget* parent)
{
    QTableView* view = makeTableView(name, parent);
    view->setFont(Fonts::screenSong(9));
    // setModel() gives the view a new selection model, so connections to selectionModel() have to
    // be made after this call.
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->setMinimumWidth(view->fontMetrics().height());
    return view;
}

QLabel* text(const QString& name, const QString& caption, const QRect& where, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(where);
    return label;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QString mm(double value)
{
    return QString::number(value, 'f', 2);
}

// Up to ten significant digits without trailing zeros: whole twips read as 1440, not 1440.00.
QString twips(double value)
{
    return QString::number(value, 'g', 10);
}

// Keeps the order of the boxes: storePlaces() passes these names on, and the placers find a box's
// row by its index in the list.
QStringList boxNames(const QVector<int>& boxes)
{
    QStringList names;
    for (int box : boxes)
        names << Sheet::boxName(box);
    return names;
}

// A cell edit stored through its grid: undone by writing back what the cell
// held, redone by writing what the user typed.
class CellEdit : public QUndoCommand
{
public:
    // The cell is remembered by row and column number, so undo relies on the grid keeping its rows
    // in the same order.
    CellEdit(PrintSettingsWindow* window, GridModel* model, int row, int column, QVariant before,
             QVariant after)
        : m_window(window), m_model(model), m_row(row), m_column(column), m_before(std::move(before)),
          m_after(std::move(after))
    {
        setText(QStringLiteral("修改“%1”").arg(model->headerData(column, Qt::Horizontal).toString()));
    }

    void undo() override { write(m_before); }
    void redo() override
    {
        // Pushed once the edit is stored.
        if (m_stored) {
            // QUndoStack::push() calls redo() at once. That first call clears the flag and writes
            // nothing, since the value is already in the table; later calls come from a real redo
            // and write.
            m_stored = false;
            return;
        }
        write(m_after);
    }

private:
    // Shared by undo and redo. An obsolete command is deleted by the stack once undo() or redo()
    // has returned, so the object is still valid for the redraw at the end. The picture is redrawn
    // after a failure too, to match the table.
    void write(const QVariant& value)
    {
        // A failure is shown by the grid's own report; the history past it
        // no longer matches the table.
        if (!m_model->restoreCell(m_row, m_column, value))
            setObsolete(true);
        m_window->showStoredSheet();
    }

    PrintSettingsWindow* m_window;
    GridModel* m_model;
    int m_row;
    int m_column;
    QVariant m_before;
    QVariant m_after;
    bool m_stored = true;
};

// Boxes moved in the picture or arranged on the stock: undone by storing
// their rows as they were, redone by storing them as moved.
class PositionMove : public QUndoCommand
{
public:
    // Takes over the names and both sets of rows, so one step covers however many boxes were moved
    // together: one, a whole label or the full sheet.
    PositionMove(PrintSettingsWindow* window, BoxPositionStore::PositionChange change, const QString& text)
        : m_window(window), m_change(std::move(change))
    {
        setText(text);
    }

    void undo() override { write(m_change.before); }
    void redo() override
    {
        if (m_stored) {
            // As in CellEdit: the call made by push() is skipped because the rows are already
            // stored.
            m_stored = false;
            return;
        }
        write(m_change.after);
    }

private:
    // These rows go to the table without passing through the grid's model. A failure therefore has
    // to be reported here, and afterwards the grid is refreshed as well as the picture, where
    // CellEdit needs the picture alone.
    void write(const BoxPositionStore::BoxRows& rows)
    {
        try {
            BoxPositionStore::restore(m_change.names, rows);
        } catch (const DbError& e) {
            setObsolete(true);
            MessageBox::error(m_window, e.number(),
                              e.description() + QStringLiteral("\n\n位置没有改动，表中仍是原来的值。"));
        }
        m_window->showStoredPositions();
    }

    PrintSettingsWindow* m_window;
    BoxPositionStore::PositionChange m_change;
    bool m_stored = true;
};
} // namespace

// Gives back a filled window that is not yet shown, or null after telling the user why it could
// not be read. Loading is kept out of the constructor so that a DbError meets a complete object
// that can be deleted. The window is gone before the message appears, which therefore has no
// parent.
PrintSettingsWindow* PrintSettingsWindow::open(PrintQueue& queue, const QStringList& captions)
{
    auto* w = new PrintSettingsWindow(queue, captions);
    try {
        w->load();
    } catch (const DbError& e) {
        delete w;
        MessageBox::error(nullptr, e.number(), e.description());
        return nullptr;
    }
    return w;
}

// The order of the steps matters. The models come before the grids that show them, and the undo
// stack before the buttons that follow it. createUndoActions() comes last because it connects
// buttons made in the picture column. m_layout starts as the design, so it is usable before load()
// reads the stored one.
PrintSettingsWindow::PrintSettingsWindow(PrintQueue& queue, const QStringList& captions)
    : m_queue(queue), m_captions(captions), m_layout(SheetLayout::design())
{
    setObjectName(WindowNames::PrintSettings);
    setWindowTitle(QStringLiteral("打印设置"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(Fonts::screenSong(9));
    // Frames as the user knows them: the caption stands on the frame's line.
    // A style sheet sets every font anew: it names the window's own.
    QStringList families;
    // The names are quoted because a family name may contain spaces, which a style sheet would
    // otherwise read as separate words.
    for (const QString& family : font().families())
        families << QLatin1Char('"') + family + QLatin1Char('"');
    setStyleSheet(
        QStringLiteral("QWidget { font-size: 9pt; font-family: %1; }").arg(families.join(QLatin1Char(','))) +
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));

    m_undo = new QUndoStack(this);
    createModels();

    // The grids, the warning and the map stand where they always stood.
    const QRect outer = twipRect(120, 120, 9615, 7095);
    m_legacy = new QWidget(this);
    m_legacy->setObjectName(QStringLiteral("settingsPanel"));
    // QRect::right() is the last pixel inside, hence the + 1. The frame spans pixels 8 to 648, and
    // with the same 8 pixels on its right the panel is 657 wide; downwards it comes to 489.
    m_legacy->setFixedSize(outer.right() + 1 + outer.left(), outer.bottom() + 1 + outer.top());
    auto* outerFrame = new QGroupBox(QStringLiteral("打印设置"), m_legacy);
    outerFrame->setObjectName(QStringLiteral("outerFrame"));
    outerFrame->setGeometry(outer);
    createGrids(outerFrame);
    createWarningAndMap(outerFrame);

    auto* below = new QVBoxLayout;
    below->setContentsMargins(outer.left(), 0, outer.left(), outer.top());
    below->addWidget(createStockFrame());
    below->addWidget(createTools());
    below->addStretch();

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(m_legacy);
    left->addLayout(below);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, outer.left(), 0);
    columns->setSpacing(0);
    columns->addLayout(left);
    // The picture column alone has a stretch factor, so a wider window enlarges the picture while
    // the fixed panel keeps its size.
    columns->addWidget(createPictureColumn(), 1);

    createUndoActions();
    // The picture shows waiting labels, so it is redrawn when their number changes.
    connect(&m_queue, &PrintQueue::countChanged, this, &PrintSettingsWindow::showStoredSheet);
}

// Both models get the same three answers: a refused edit gives its reason, a failed write gives
// the database error, and a stored one becomes an undo step. The messages capture their texts by
// value because tellLater() shows them after the slot has returned.
void PrintSettingsWindow::createModels()
{
    m_positions = new GridModel(this);
    m_positions->setObjectName(QStringLiteral("Adodc1"));
    m_positions->setEditable(true);
    m_positions->setValidator(cellRules(BoxPositionStore::columnKinds(), m_positions));
    m_settings = new GridModel(this);
    m_settings->setObjectName(QStringLiteral("Adodc2"));
    m_settings->setEditable(true);
    m_settings->setValidator(cellRules(SheetSettingsStore::columnKinds(), m_settings));
    for (GridModel* model : {m_positions, m_settings}) {
        connect(model, &GridModel::editRefused, this, [this](const QString& reason) {
            tellLater([reason](QWidget* parent) { MessageBox::information(parent, reason); });
        });
        connect(model, &GridModel::writeFailed, this, [this](int number, const QString& description) {
            // A row another copy changed is shown as stored now, and the
            // failure says so; any other refusal left the old value.
            const QString kept = number == DbErrorNumber::RowChanged
                                     ? QString()
                                     : QStringLiteral("\n\n这一格没有保存，表中仍是原来的值。");
            tellLater([number, description, kept](QWidget* parent) {
                MessageBox::error(parent, number, description + kept);
            });
        });
        connect(model, &GridModel::cellStored, this,
                [this, model](int row, int column, const QVariant& before, const QVariant& after) {
                    // The signal comes after the cell was written, which is what CellEdit's first,
                    // skipped redo() counts on. Pushing also drops the steps that could have been
                    // redone.
                    m_undo->push(new CellEdit(this, model, row, column, before, after));
                    showStoredSheet();
                });
    }
}

void PrintSettingsWindow::createGrids(QWidget* outerFrame)
{
    auto* sheetFrame = new QGroupBox(QStringLiteral("整体调动："), outerFrame);
    sheetFrame->setObjectName(QStringLiteral("sheetFrame"));
    sheetFrame->setGeometry(twipRect(120, 240, 9255, 1335));
    m_settingsGrid = grid(QStringLiteral("DataGrid2"), m_settings, sheetFrame);
    m_settingsGrid->setGeometry(twipRect(120, 240, 9015, 975));

    auto* positionFrame = new QGroupBox(QStringLiteral("标签设置"), outerFrame);
    positionFrame->setObjectName(QStringLiteral("positionFrame"));
    positionFrame->setGeometry(twipRect(120, 1680, 6615, 5175));
    m_positionGrid = grid(QStringLiteral("DataGrid1"), m_positions, positionFrame);
    m_positionGrid->setGeometry(twipRect(120, 240, 6375, 4815));
    // A row picked in the table selects its box in the picture; a row that names no box passes 0.
    // The flag breaks the circle when the pick came from the picture, as selectRowOf() changes the
    // current row itself.
    connect(m_positionGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_pickingInPicture)
                    m_picture->selectBox(boxOfRow(current.row()));
            });
}

void PrintSettingsWindow::createWarningAndMap(QWidget* outerFrame)
{
    QLabel* warning =
        text(QStringLiteral("warning"), QStringLiteral("非熟悉本系统者请不要调动标签设置，否则可能影响打印"),
             twipRect(6840, 1920, 2460, 420), outerFrame);
    warning->setWordWrap(true);
    // Its two lines, in a face taller than the one the window was laid out
    // for, need more than the place given; the map's heading stands below.
    warning->resize(warning->width(), std::max(warning->height(), warning->heightForWidth(warning->width())));
    setTextColor(warning, Qt::red);
    text(QStringLiteral("mapHeading"), QStringLiteral("标签设置位置图："), twipRect(6840, 2640, 2295, 495),
         outerFrame);
    // Rows are counted from 1, so one is taken off: a label in row 3 stands at 3120 + 2 × 480 =
    // 4080 twips, which is pixel 272 of the frame.
    for (int label = 1; label <= Sheet::LabelCount; ++label) {
        const QString name = Sheet::labelName(label);
        QLabel* mapText = text(QStringLiteral("map") + name.right(2), name,
                               twipRect(MapLeft + MapColumnStep * Sheet::labelColumn(label),
                                        MapTop + MapRowStep * (Sheet::labelRow(label) - 1), 540, 180),
                               outerFrame);
        mapText->adjustSize();
    }
}

QGroupBox* PrintSettingsWindow::createStockFrame()
{
    m_stockFrame = new QGroupBox(QStringLiteral("标签纸"), this);
    m_stockFrame->setObjectName(QStringLiteral("stockFrame"));
    auto* grid = new QGridLayout(m_stockFrame);
    grid->setContentsMargins(8, 14, 8, 8);
    grid->setHorizontalSpacing(6);

    m_stockName = new QComboBox(m_stockFrame);
    m_stockName->setObjectName(QStringLiteral("stockName"));
    // The presets come first and the custom entry last. The handler below tells them apart by
    // index, and showStock() takes the last entry for a custom stock, so this order has to stay.
    for (const LabelStock& stock : LabelStock::presets())
        m_stockName->addItem(stock.name);
    m_stockName->addItem(LabelStock::CustomName);
    m_stockName->setPlaceholderText(QStringLiteral("（未选：选出所用的 A4 4×4 标签纸）"));
    m_stockName->setToolTip(QStringLiteral("打印所用的不干胶标签纸：A4 纸上四行四列十六张标签。"
                                           "没有合适的就选“自定义”，再填尺寸。"));
    grid->addWidget(new QLabel(QStringLiteral("标签纸："), m_stockFrame), 0, 0);
    grid->addWidget(m_stockName, 0, 1, 1, 3);
    // activated() comes from a choice by the user and not from setCurrentIndex(), so showStock()
    // can set the entry without storing the stock again.
    connect(m_stockName, &QComboBox::activated, this, [this](int index) {
        if (index < LabelStock::presets().size()) {
            chooseStock(LabelStock::presets().at(index));
            return;
        }
        // The user's own numbers start from the stock chosen so far.
        LabelStock custom = m_stock.value_or(LabelStock::presets().constFirst());
        custom.name = LabelStock::CustomName;
        chooseStock(custom);
    });

    // The order is a contract: typedStock() reads the boxes by position and showStock() fills them
    // by position, as label width and height, pitch across and down, then first left and top. A
    // new entry or another order has to be carried into both.
    const struct {
        const char* name;
        const char* caption;
        const char* tip;
    } numbers[] = {
        {"labelWidth", "标签宽：", "一张标签的宽"},
        {"labelHeight", "标签高：", "一张标签的高"},
        {"pitchAcross", "横向间距：", "从一张标签的左边到右边一张标签的左边"},
        {"pitchDown", "纵向间距：", "从一张标签的上边到下边一张标签的上边"},
        {"firstLeft", "首张距纸左边：", "左上角第一张标签的左边到纸的左边"},
        {"firstTop", "首张距纸上边：", "左上角第一张标签的上边到纸的上边"},
    };
    int at = 0;
    for (const auto& number : numbers) {
        auto* box = new QDoubleSpinBox(m_stockFrame);
        box->setObjectName(QLatin1String(number.name));
        // One wide range serves all six numbers; chooseStock() asks the stock's own fault()
        // whether they fit together.
        box->setRange(0, StockPaper::Height.mm());
        box->setDecimals(2);
        box->setSingleStep(0.5);
        box->setSuffix(QStringLiteral(" 毫米"));
        box->setToolTip(QString::fromUtf8(number.tip));
        auto* caption = new QLabel(QString::fromUtf8(number.caption), m_stockFrame);
        caption->setToolTip(box->toolTip());
        // Two numbers to a row, below the name in row 0. The fourth, with at = 3, goes to row 2,
        // its caption in column 2 and its box in column 3.
        grid->addWidget(caption, 1 + at / 2, (at % 2) * 2);
        grid->addWidget(box, 1 + at / 2, (at % 2) * 2 + 1);
        // editingFinished() comes on Enter or when the box loses the focus, so half-typed numbers
        // are not stored.
        connect(box, &QDoubleSpinBox::editingFinished, this, &PrintSettingsWindow::storeTypedStock);
        m_stockNumbers << box;
        ++at;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return m_stockFrame;
}

QWidget* PrintSettingsWindow::createTools()
{
    // The buttons and the correction text share one parent, so arrange() can switch them off
    // together.
    m_tools = new QWidget(this);
    auto* rows = new QVBoxLayout(m_tools);
    rows->setContentsMargins(0, 8, 0, 0);
    auto* buttons = new QHBoxLayout;
    QPushButton* arrange = button(QStringLiteral("arrangeOnStock"), QStringLiteral("按标签纸排列"), m_tools);
    arrange->setToolTip(QStringLiteral("按所选标签纸重排 112 个文字框：每张标签的第一行离标签左上角 %1 毫米，"
                                       "七行等距排满标签的高。先在图上看结果，再决定是否保存。")
                            .arg(StockArrangement::InnerMargin.mm()));
    QPushButton* alignment =
        button(QStringLiteral("printAlignmentPage"), QStringLiteral("打印校准页"), m_tools);
    alignment->setToolTip(QStringLiteral("印出标签纸的轮廓、每个文字框、毫米尺和三个校准点（不经校正），"
                                         "对着光叠在标签纸上看哪里没对齐。"));
    QPushButton* correct = button(QStringLiteral("correctPrinter"), QStringLiteral("打印机校正…"), m_tools);
    correct->setToolTip(QStringLiteral("填入在校准页上量得的距离，打印时把整页移正、缩放到位。"));
    buttons->addWidget(arrange);
    buttons->addWidget(alignment);
    buttons->addWidget(correct);
    buttons->addStretch();
    connect(arrange, &QPushButton::clicked, this, &PrintSettingsWindow::arrange);
    connect(alignment, &QPushButton::clicked, this, &PrintSettingsWindow::printAlignmentPage);
    connect(correct, &QPushButton::clicked, this, &PrintSettingsWindow::correctPrinter);
    rows->addLayout(buttons);

    m_correction = new QLabel(m_tools);
    m_correction->setObjectName(QStringLiteral("correctionState"));
    m_correction->setWordWrap(true);
    rows->addWidget(m_correction);
    return m_tools;
}

QWidget* PrintSettingsWindow::createPictureColumn()
{
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 8, 0, 8);

    auto* undoRow = new QHBoxLayout;
    m_undoButton = button(QStringLiteral("undo"), QStringLiteral("撤销"), column);
    m_redoButton = button(QStringLiteral("redo"), QStringLiteral("重做"), column);
    m_undoButton->setToolTip(QStringLiteral("Ctrl+Z：撤销上一次移动或修改，可一直撤销到打开本窗口时"));
    m_redoButton->setToolTip(QStringLiteral("Ctrl+Shift+Z：重做撤销了的移动或修改"));
    // The stack signals changes alone, and it starts empty, so the buttons have to be switched off
    // by hand once.
    m_undoButton->setEnabled(false);
    m_redoButton->setEnabled(false);
    connect(m_undo, &QUndoStack::canUndoChanged, m_undoButton, &QPushButton::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, m_redoButton, &QPushButton::setEnabled);
    auto* heading =
        new QLabel(QStringLiteral("标签纸上的样子（前十六张待打印的标签，空处灰字为各行的项目）："), column);
    undoRow->addWidget(heading, 1);
    auto* zoom = new QComboBox(column);
    zoom->setObjectName(QStringLiteral("zoom"));
    zoom->setToolTip(QStringLiteral("图的大小；也可按住 Ctrl 转鼠标滚轮，Ctrl+0 看整页。"));
    // The entries follow zoomSteps() one for one, so an index means the same step in both
    // connections below. A step of 1 is the whole page; 1.5 would read 150%.
    for (double step : SheetPicture::zoomSteps())
        zoom->addItem(step == 1 ? QStringLiteral("整页") : QStringLiteral("%1%").arg(step * 100));
    undoRow->addWidget(zoom);
    undoRow->addWidget(m_undoButton);
    undoRow->addWidget(m_redoButton);
    layout->addLayout(undoRow);

    m_picture = new SheetPicture(column);
    m_picture->setObjectName(QStringLiteral("sheetPicture"));
    m_picture->setCaptions(m_captions);
    m_picture->setToolTip(
        QStringLiteral("拖动文字框：移动这一行。\n"
                       "拖动标签左上角的小方块，或按住 Ctrl 拖动：移动整张标签，七行一起。\n"
                       "拖动时按住 Shift：只横移或只竖移。\n"
                       "方向键：移动 0.5 毫米；Shift+方向键：移动 5 毫米。\n"
                       "Ctrl+滚轮：放大或缩小；滚轮：翻看放大了的图。\n"
                       "Ctrl+Z 撤销，Ctrl+Shift+Z 重做。"));
    layout->addWidget(m_picture, 1);
    connect(zoom, &QComboBox::activated, this,
            [this](int index) { m_picture->setZoom(SheetPicture::zoomSteps().value(index, 1)); });
    // Follows a zoom made with the wheel or keys. setCurrentIndex() does not emit activated(), so
    // this does not set the zoom again.
    connect(m_picture, &SheetPicture::zoomChanged, zoom,
            [zoom](double step) { zoom->setCurrentIndex(int(SheetPicture::zoomSteps().indexOf(step))); });
    connect(m_picture, &SheetPicture::boxPicked, this, &PrintSettingsWindow::selectRowOf);
    connect(m_picture, &SheetPicture::moveRequested, this, &PrintSettingsWindow::moveBoxes);
    connect(m_picture, &SheetPicture::selectionMoved, this, &PrintSettingsWindow::showPosition);

    m_position = new QLabel(column);
    m_position->setObjectName(QStringLiteral("selectionPosition"));
    m_position->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_position);

    // Whether this bar is hidden is the window's one sign that an arrangement is waiting:
    // showStoredSheet() and both undo actions ask it.
    m_arrangementBar = new QFrame(column);
    m_arrangementBar->setObjectName(QStringLiteral("arrangementBar"));
    m_arrangementBar->setFrameShape(QFrame::StyledPanel);
    // The selector names the frame, so the colour is not set on the label and buttons inside it.
    m_arrangementBar->setStyleSheet(QStringLiteral("#arrangementBar { background: #fff6d6; }"));
    auto* bar = new QHBoxLayout(m_arrangementBar);
    m_arrangementText = new QLabel(m_arrangementBar);
    m_arrangementText->setWordWrap(true);
    QPushButton* save =
        button(QStringLiteral("saveArrangement"), QStringLiteral("保存排列"), m_arrangementBar);
    QPushButton* cancel =
        button(QStringLiteral("cancelArrangement"), QStringLiteral("不保存"), m_arrangementBar);
    bar->addWidget(m_arrangementText, 1);
    bar->addWidget(save);
    bar->addWidget(cancel);
    connect(save, &QPushButton::clicked, this, &PrintSettingsWindow::saveArrangement);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // The bar has to be hidden first, otherwise showStoredSheet() would leave the preview in
        // the picture.
        endArrangement();
        showStoredSheet();
    });
    // Hidden explicitly, so isHidden() is right even before the window is shown; isVisible() would
    // then be false in either state.
    m_arrangementBar->hide();
    layout->addWidget(m_arrangementBar);
    return column;
}

void PrintSettingsWindow::createUndoActions()
{
    // Nothing is undone while an arrangement waits to be saved or not.
    auto* undo = new QAction(QStringLiteral("撤销"), this);
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setShortcut(QKeySequence::Undo);
    // The shortcut works even when the button is disabled, so the action has to check for a
    // waiting arrangement itself.
    connect(undo, &QAction::triggered, this, [this] {
        if (m_arrangementBar->isHidden())
            m_undo->undo();
    });
    auto* redo = new QAction(QStringLiteral("重做"), this);
    redo->setObjectName(QStringLiteral("redoAction"));
    // Ctrl+Shift+Z, which the tooltips name, comes first. The platform's own redo keys follow,
    // such as Ctrl+Y on Windows, without repeating one already listed.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(key))
            redoKeys << key;
    redo->setShortcuts(redoKeys);
    connect(redo, &QAction::triggered, this, [this] {
        if (m_arrangementBar->isHidden())
            m_undo->redo();
    });
    // A shortcut works once its action belongs to a widget. The buttons trigger the same actions
    // and so pass the same check.
    addAction(undo);
    addAction(redo);
    connect(m_undoButton, &QPushButton::clicked, undo, &QAction::trigger);
    connect(m_redoButton, &QPushButton::clicked, redo, &QAction::trigger);
}

void PrintSettingsWindow::load()
{
    // A DbError from these two reads goes up to open(), which gives up the window. A failure to
    // read the stock is skipped instead, and the window opens with no stock chosen.
    m_positions->bind(BoxPositionStore::all());
    m_settings->bind(SheetSettingsStore::all());
    // A file made before there was a stock setting has none, and needs none.
    skipOnDbError([this] {
        if (const std::optional<StoredStock> stored = StockSettingsStore().stock())
            m_stock = LabelStock::fromStored(*stored);
    });
    showStock();
    showCorrection();
    showStoredSheet();
}

// A message box opened while a cell's editor is closing would take the focus
// from the editor and have the cell stored a second time: the message waits
// until the edit is over. It is shown even when the window has closed since.
void PrintSettingsWindow::tellLater(const std::function<void(QWidget*)>& show)
{
    // The application is the receiver, since a call queued on this window would be dropped with
    // it. The guarded pointer turns null if the window is destroyed first, and the message then
    // appears without a parent.
    QPointer<QWidget> self(this);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self, show] { show(self.data()); }, Qt::QueuedConnection);
}

void PrintSettingsWindow::showStoredSheet()
{
    // m_layout is read again even while a preview is showing; the picture alone is held back, so a
    // change in the queue cannot wipe out the preview. The number of labels is capped at one
    // sheet: with 20 waiting, 16 are passed on.
    m_layout = readSheetLayout(m_queue.firstLabels(Sheet::LabelCount));
    if (m_arrangementBar->isHidden())
        m_picture->setSheet(m_layout, std::min(m_queue.recordCount(), Sheet::LabelCount));
}

void PrintSettingsWindow::showStoredPositions()
{
    // The grid shows the rows anew, where the user left it.
    const QModelIndex current = m_positionGrid->currentIndex();
    // Taken before the refresh, which may move both the current cell and the scroll position.
    const int scrolled = m_positionGrid->verticalScrollBar()->value();
    try {
        m_positions->refresh();
    } catch (const DbError& e) {
        tellLater([e](QWidget* parent) { MessageBox::error(parent, e.number(), e.description()); });
    }
    if (current.isValid()) {
        // Setting the cell again is not a pick by the user: with the flag raised, the picture
        // keeps its selection, which may be a whole label.
        const QScopedValueRollback<bool> keepPicked(m_pickingInPicture, true);
        m_positionGrid->setCurrentIndex(m_positions->index(current.row(), current.column()));
    }
    // Comes after setCurrentIndex(), which may scroll the grid to bring the cell into view.
    m_positionGrid->verticalScrollBar()->setValue(scrolled);
    showStoredSheet();
}

// Gives the number of the box a row is for, or 0 for a row that names none. Upper and lower case
// are the same, but the number has to be spelled as boxName() spells it: toInt() reads 7 from
// "007" as well as from "7", and the comparison lets through just the one form.
int PrintSettingsWindow::boxOfRow(int row) const
{
    const QString name = m_positions->value(row, 0).toString();
    if (!name.startsWith(QLatin1String("label"), Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int box = name.mid(5).toInt(&ok);
    return ok && box >= 1 && box <= Sheet::BoxCount &&
                   name.compare(Sheet::boxName(box), Qt::CaseInsensitive) == 0
               ? box
               : 0;
}

void PrintSettingsWindow::selectRowOf(int box)
{
    // The sheet reads a box's first row: that is the row to show.
    for (int row = 0; row < m_positions->recordCount(); ++row) {
        if (boxOfRow(row) != box)
            continue;
        // Keeps the row change from selecting the box in the picture again, which would turn a
        // picked label into a single box.
        const QScopedValueRollback<bool> picking(m_pickingInPicture, true);
        // Stays in the column the user was in, but not in column 0, which holds the name. With no
        // current cell the column is −1, and 1 is used.
        const int column = std::max(1, m_positionGrid->currentIndex().column());
        const QModelIndex index = m_positions->index(row, column);
        m_positionGrid->setCurrentIndex(index);
        m_positionGrid->scrollTo(index);
        return;
    }
}

void PrintSettingsWindow::showPosition()
{
    // Runs on each selectionMoved() from the picture. The drag distance is added to the layout's
    // place, so the text follows the box before anything is stored.
    const int box = m_picture->selectedBox();
    if (box <= 0) {
        m_position->setText(QStringLiteral("点图上的文字框，或在左边表中点一行，即可移动它。"));
        return;
    }
    // Where the box stands, as a move would store it: in whole twips.
    const SheetLayout& sheet = m_picture->sheet();
    const Sheet::Rect& rect = sheet.box(box).rect;
    const double left = std::round(rect.left + m_picture->dragAcross().twips());
    const double top = std::round(rect.top + m_picture->dragDown().twips());
    // A box's place counts from inside the margins, and downwards from below the page header as
    // well. Example: a left margin of 300 twips and a left of 267 make 567 twips, shown as 10.00
    // mm from the paper's edge.
    const Length onPaperLeft = Length::fromTwips(sheet.leftMargin + left);
    const Length onPaperTop = Length::fromTwips(sheet.topMargin + Sheet::PageHeaderHeight + top);
    const int label = Sheet::labelOfBox(box);
    const QString what = m_picture->labelSelected()
                             ? QStringLiteral("%1（%2 至 %3）第%4行")
                                   .arg(Sheet::labelName(label), Sheet::boxName(Sheet::boxOf(label, 1)),
                                        Sheet::boxName(Sheet::boxOf(label, Sheet::LinesPerLabel)))
                                   .arg(Sheet::lineOfBox(box))
                             : QStringLiteral("%1（%2 第%3行）")
                                   .arg(Sheet::boxName(box), Sheet::labelName(label))
                                   .arg(Sheet::lineOfBox(box));
    m_position->setText(QStringLiteral("%1：距纸左边 %2 毫米，距纸上边 %3 毫米（左端 %4 缇，上端 %5 缇）")
                            .arg(what, mm(onPaperLeft.mm()), mm(onPaperTop.mm()), twips(left), twips(top)));
}

// Moves the boxes by a distance, given down first and then across, and tells whether it was
// stored. A list as long as a label has lines is taken for a whole label and named so in the undo
// step; otherwise the first box gives the name.
bool PrintSettingsWindow::moveBoxes(const QVector<int>& boxes, Length down, Length across)
{
    if (boxes.isEmpty())
        return false;
    const int label = Sheet::labelOfBox(boxes.constFirst());
    const QString what =
        boxes.size() == Sheet::LinesPerLabel ? Sheet::labelName(label) : Sheet::boxName(boxes.constFirst());
    return storePlaces(
        boxes,
        [&](const BoxPositionStore::BoxRows& stored, BoxPositionStore::BoxRows& placed) {
            // From where the sheet puts the box now: a place that is not
            // stored, or stored as no number, is its design place.
            for (int i = 0; i < boxes.size(); ++i) {
                // Top and left fall back separately. Example: a stored top of 1000, no stored left
                // and a design left of 300, moved down by 0.5 mm or 28.35 twips, give a top of
                // 1028 and a left of 300.
                const Sheet::Rect design = Sheet::designBox(boxes.at(i));
                const double top =
                    stored.at(i) ? storedSetting(stored.at(i)->top).value_or(design.top) : design.top;
                const double left =
                    stored.at(i) ? storedSetting(stored.at(i)->left).value_or(design.left) : design.left;
                placed[i]->top = std::round(top + down.twips());
                placed[i]->left = std::round(left + across.twips());
            }
        },
        QStringLiteral("位置没有保存，表中仍是原来的值。"), QStringLiteral("移动%1").arg(what));
}

// The one way by which new places reach the table, for drags and arrangements alike. The placer
// works out the numbers, and settingRefusal() checks them by the rule for typed cells. On a
// refusal or an error the message is queued, the picture goes back to the stored places and false
// is returned; no undo step is made.
bool PrintSettingsWindow::storePlaces(const QVector<int>& boxes, const BoxPositionStore::Placer& place,
                                      const QString& notStored, const QString& step)
{
    // Filled in by move() with what undo and redo need, and handed to the command once the move is
    // stored.
    BoxPositionStore::PositionChange change;
    QString refused;
    try {
        refused = BoxPositionStore::move(
            boxNames(boxes), place,
            [](const QString& column, QVariant& value) {
                return settingRefusal(SettingKind::Twips, column, value);
            },
            change);
    } catch (const DbError& e) {
        tellLater([e, notStored](QWidget* parent) {
            MessageBox::error(parent, e.number(), e.description() + QStringLiteral("\n\n") + notStored);
        });
        showStoredSheet();
        return false;
    }
    if (!refused.isEmpty()) {
        tellLater([refused](QWidget* parent) { MessageBox::information(parent, refused); });
        showStoredSheet();
        return false;
    }
    // The rows are stored by now, so push() writes nothing. The grid is read again afterwards
    // because the move went past its model.
    m_undo->push(new PositionMove(this, std::move(change), step));
    showStoredPositions();
    return true;
}

// Reads the boxes in the order createStockFrame() made them, which is also the field order of
// LabelStock after the name.
LabelStock PrintSettingsWindow::typedStock() const
{
    const auto at = [this](int i) { return Length::fromMm(m_stockNumbers.at(i)->value()); };
    return {LabelStock::CustomName, at(0), at(1), at(2), at(3), at(4), at(5)};
}

void PrintSettingsWindow::storeTypedStock()
{
    // Preset numbers cannot be typed over, and without a stock there is nothing to change. The
    // comparison keeps a mere walk through the boxes, or closing the window, from saving the same
    // stock again.
    if (m_stockName->currentText() == LabelStock::CustomName && m_stock && !typedStock().sameLabels(*m_stock))
        chooseStock(typedStock());
}

// Checks, saves and then takes over the stock, in that order, so m_stock stays what was last read
// or saved. On a fault or an error showStock() puts the old choice back into the list and the
// boxes. The positions of the text boxes are not touched; arrange() does that.
void PrintSettingsWindow::chooseStock(const LabelStock& stock)
{
    const QString fault = stock.fault();
    if (!fault.isEmpty()) {
        tellLater([fault](QWidget* parent) {
            MessageBox::information(parent, fault + QStringLiteral("\n标签纸没有改动。"));
        });
        showStock();
        return;
    }
    try {
        StockSettingsStore().saveStock(stock.toStored());
    } catch (const DbError& e) {
        tellLater([e](QWidget* parent) {
            MessageBox::error(parent, e.number(), e.description() + QStringLiteral("\n\n标签纸没有保存。"));
        });
        showStock();
        return;
    }
    m_stock = stock;
    showStock();
}

void PrintSettingsWindow::showStock()
{
    // A stock whose name is no preset's counts as custom, whatever it is called, and is shown
    // under the last entry. Without a stock the index −1 brings up the placeholder text.
    const bool custom = m_stock && !LabelStock::preset(m_stock->name);
    m_stockName->setCurrentIndex(!m_stock ? -1
                                 : custom ? m_stockName->count() - 1
                                          : m_stockName->findText(m_stock->name));
    const QVector<Length> numbers =
        m_stock ? QVector<Length>{m_stock->labelWidth, m_stock->labelHeight, m_stock->pitchAcross,
                                  m_stock->pitchDown,  m_stock->firstLeft,   m_stock->firstTop}
                : QVector<Length>();
    for (int i = 0; i < m_stockNumbers.size(); ++i) {
        QDoubleSpinBox* box = m_stockNumbers.at(i);
        // Without a stock the boxes show a dash, not numbers of no stock.
        box->setMinimum(m_stock ? 0 : -1);
        // A spin box shows its special text in place of its minimum. With −1 as both minimum and
        // value it shows the dash; with a stock the text is empty, so a real 0 reads as a number.
        // The minimum has to be set before the value, or −1 would be raised to 0.
        box->setSpecialValueText(m_stock ? QString() : QStringLiteral("—"));
        box->setValue(m_stock ? numbers.at(i).mm() : -1);
        // A preset's numbers are shown but locked; choosing the custom entry copies them and opens
        // them for typing.
        box->setEnabled(custom);
    }
    m_picture->setStock(m_stock);
}

// Works out the places without storing or drawing them. When there are none, the reason is already
// queued for the user, so callers simply stop.
std::optional<StockArrangement> PrintSettingsWindow::arrangement()
{
    if (!m_stock) {
        tellLater([](QWidget* parent) {
            MessageBox::information(parent, QStringLiteral("请先在“标签纸”中选出所用的标签纸。"));
        });
        return std::nullopt;
    }
    // From the margins and the font size as stored now.
    showStoredSheet();
    // One font size goes into the calculation, that of box 1, and stands for the whole sheet.
    StockArrangement arranged =
        arrangeOnStock(*m_stock, Length::fromTwips(m_layout.leftMargin),
                       Length::fromTwips(m_layout.topMargin), m_layout.box(1).fontSize);
    if (!arranged.fits()) {
        const QString fault = arranged.fault;
        tellLater([fault](QWidget* parent) {
            MessageBox::information(parent, fault + QStringLiteral("\n文字框的位置没有改动。"));
        });
        return std::nullopt;
    }
    return arranged;
}

void PrintSettingsWindow::arrange()
{
    const std::optional<StockArrangement> arranged = arrangement();
    if (!arranged)
        return;
    // A copy of the stored layout, so its margins, fonts and texts stay and the arranged places go
    // over it. m_layout keeps the stored state.
    SheetLayout preview = m_layout;
    arranged->applyTo(preview);
    m_arrangementText->setText(
        QStringLiteral("图上是按“%1”排好的位置：每张标签第一行离左上角 %2 毫米，"
                       "行距 %3 毫米。还没有保存。")
            .arg(m_stock->name, mm(StockArrangement::InnerMargin.mm()), mm(arranged->step.mm())));
    m_arrangementBar->show();
    m_picture->setSheet(preview, std::min(m_queue.recordCount(), Sheet::LabelCount));
    // A drag would start from the stored places and not from the previewed ones, so the picture is
    // locked. The grids, stock and tools are switched off too, which keeps what the arrangement
    // was worked out from unchanged until the user decides.
    m_picture->setLocked(true);
    for (QWidget* w : {static_cast<QWidget*>(m_legacy), static_cast<QWidget*>(m_stockFrame), m_tools})
        w->setEnabled(false);
    m_undoButton->setEnabled(false);
    m_redoButton->setEnabled(false);
}

// Opens the window for editing again but does not redraw: the preview stays in the picture until
// the caller shows the stored sheet. The undo buttons take their state from the stack, since
// arrange() had switched them off without regard to it.
void PrintSettingsWindow::endArrangement()
{
    m_arrangementBar->hide();
    m_picture->setLocked(false);
    for (QWidget* w : {static_cast<QWidget*>(m_legacy), static_cast<QWidget*>(m_stockFrame), m_tools})
        w->setEnabled(true);
    m_undoButton->setEnabled(m_undo->canUndo());
    m_redoButton->setEnabled(m_undo->canRedo());
}

void PrintSettingsWindow::saveArrangement()
{
    // Ended before anything is stored, because the redraws that follow skip the picture while the
    // bar is up.
    endArrangement();
    // Worked out again from the margins and font size stored at this moment, not taken from the
    // preview.
    const std::optional<StockArrangement> arranged = arrangement();
    if (!arranged) {
        showStoredSheet();
        return;
    }
    QVector<int> boxes;
    for (int n = 1; n <= Sheet::BoxCount; ++n)
        boxes << n;
    storePlaces(
        boxes,
        [&](const BoxPositionStore::BoxRows&, BoxPositionStore::BoxRows& placed) {
            // Boxes count from 1 and the lists from 0, so box 1 takes entry 0. The places are
            // absolute, so the stored rows are not looked at. All boxes go into one move and come
            // back with one undo.
            for (int n = 1; n <= Sheet::BoxCount; ++n) {
                placed[n - 1]->top = arranged->positions[n - 1].top;
                placed[n - 1]->left = arranged->positions[n - 1].left;
            }
        },
        QStringLiteral("排列没有保存，表中仍是原来的位置。"), QStringLiteral("按标签纸排列"));
}

void PrintSettingsWindow::printAlignmentPage()
{
    if (!m_stock) {
        tellLater([](QWidget* parent) {
            MessageBox::information(parent, QStringLiteral("请先在“标签纸”中选出所用的标签纸。"));
        });
        return;
    }
    // Brings m_layout up to date, so the page is drawn with the places as stored now.
    showStoredSheet();
    auto* preview = new AlignmentPreview(*m_stock, m_layout, this);
    // A whole page at a readable size, over this window.
    preview->resize(preview->sizeHint());
    // Centres the preview on this window; it has to be resized first, as its own rectangle is
    // used.
    preview->move(geometry().center() - preview->rect().center());
    preview->open();
}

void PrintSettingsWindow::correctPrinter()
{
    auto* dialog = new PrinterCorrectionDialog(this);
    // open() returns at once, so the dialog outlives this call and deletes itself on closing.
    // Cancelling stores nothing, so the state text is renewed on accepted() alone.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, &PrintSettingsWindow::showCorrection);
    dialog->open();
}

void PrintSettingsWindow::showCorrection()
{
    // Read from the store each time, not handed over by the dialog. The identity stands for
    // nothing stored, nothing readable and values as printed alike, so all three read as no
    // correction.
    const PrinterSetting printer = PrinterSetting::read();
    if (printer.correction.isIdentity())
        m_correction->setText(QStringLiteral("打印机：不校正。"));
    else
        m_correction->setText(printer.inPreviewAndPdf
                                  ? QStringLiteral("打印机：已校正，打印到纸上、预览和 PDF 都按校正画出。")
                                  : QStringLiteral("打印机：已校正，只在打印到纸上时校正。"));
}

PrintSettingsWindow::~PrintSettingsWindow()
{
    // The controls go after the window's own part: what they say as they
    // lose the focus or their model must not reach it.
    for (QDoubleSpinBox* box : std::as_const(m_stockNumbers))
        disconnect(box, nullptr, this, nullptr);
    disconnect(m_positionGrid->selectionModel(), nullptr, this, nullptr);
}

void PrintSettingsWindow::closeEvent(QCloseEvent* event)
{
    // A cell or a stock number still being typed in is stored as leaving it
    // would store it.
    for (QTableView* view : {m_positionGrid, m_settingsGrid})
        view->setCurrentIndex(QModelIndex());
    // Needed for a number still being typed: its box has not emitted editingFinished() yet, though
    // its value already follows the keys.
    storeTypedStock();
    // The window closes whatever came of the storing; a refused value does not hold it open.
    event->accept();
}
