#include "entry/labelentrywindow.h"

#include "data/dberror.h"
#include "data/fonts.h"
#include "data/gridmodel.h"
#include "data/printqueue.h"
#include "data/rowset.h"
#include "entry/copycount.h"
#include "printing/sheetgeometry.h"
#include "products/productsearch.h"
#include "shell/guard.h"
#include "shell/messagebox.h"
#include "shell/windows.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace
{
const QString ProductsSql = QStringLiteral("select *  from hwxx");
const QString OrderSql = QStringLiteral("select * from sz ");
const QString CodeColumn = QStringLiteral("商品编码");
const QString NameColumn = QStringLiteral("品名");

// The queue's columns as the save fills them: the seven items, then the
// running number (the column between them keeps its default).
constexpr int QueueNumberColumn = 8;

// The window's client area, in twips.
constexpr int ClientWidth = 9915;
constexpr int ClientHeight = 5355;

QLabel* caption(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(Fonts::screenSong(10.5));
    return label;
}

QLineEdit* box(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}
} // namespace

LabelEntryWindow::LabelEntryWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(WindowNames::LabelEntry);
    setWindowTitle(QStringLiteral("Tagmill---信息输录"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_products = new GridModel(this);
    m_products->setObjectName(QStringLiteral("Adodc1"));

    auto* outer = new QHBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(frame);
    auto* columns = new QHBoxLayout(frame);

    auto* form = new QGridLayout;
    form->addWidget(caption(QStringLiteral("Label8"), QStringLiteral("编码"), frame), 0, 0);
    m_code = box(QStringLiteral("Text8"), frame);
    form->addWidget(m_code, 0, 1);
    auto* searchMark = new QLabel(QStringLiteral("（查询）"), frame);
    searchMark->setObjectName(QStringLiteral("Label9"));
    searchMark->setStyleSheet(QStringLiteral("color: red;"));
    form->addWidget(searchMark, 0, 2);
    for (int k = 0; k < Sheet::LinesPerLabel; ++k) {
        const QString number = QString::number(k + 1);
        m_captions[k] = caption(QStringLiteral("Label") + number, QStringLiteral("Label") + number, frame);
        m_items[k] = box(QStringLiteral("Text") + number, frame);
        form->addWidget(m_captions[k], k + 1, 0);
        form->addWidget(m_items[k], k + 1, 1, 1, 2);
    }
    auto* countCaption = new QLabel(QStringLiteral("标签个数:"), frame);
    countCaption->setObjectName(QStringLiteral("Label10"));
    form->addWidget(countCaption, 8, 0);
    m_count = box(QStringLiteral("Text9"), frame);
    form->addWidget(m_count, 8, 1);
    m_save = new QPushButton(QStringLiteral("保存"), frame);
    m_save->setObjectName(QStringLiteral("Command1"));
    m_save->setAutoDefault(false);
    form->addWidget(m_save, 8, 2);
    form->setColumnStretch(1, 1);
    columns->addLayout(form, 2);

    m_grid = new QTableView(frame);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setModel(m_products);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Products are kept in the product window; here they are only picked.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    columns->addWidget(m_grid, 3);

    for (int k = 0; k + 1 < Sheet::LinesPerLabel; ++k)
        setTabOrder(m_items[k], m_items[k + 1]);
    setTabOrder(m_items[Sheet::LinesPerLabel - 1], m_grid);
    setTabOrder(m_grid, m_code);
    setTabOrder(m_code, m_save);
    setTabOrder(m_save, m_count);

    connect(m_code, &QLineEdit::textChanged, this, &LabelEntryWindow::Text8_Change);
    connect(m_items[0], &QLineEdit::textChanged, this, &LabelEntryWindow::Text1_Change);
    connect(m_code, &QLineEdit::returnPressed, this, [this] { enterPressed(0); });
    for (int k = 0; k < Sheet::LinesPerLabel; ++k)
        connect(m_items[k], &QLineEdit::returnPressed, this, [this, k] { enterPressed(k + 1); });
    connect(m_save, &QPushButton::clicked, this, &LabelEntryWindow::Command1_Click);
    connect(m_grid, &QAbstractItemView::clicked, this, &LabelEntryWindow::DataGrid1_Pick);

    Guard::run(this, [this] { load(); });
    m_items[0]->setFocus();
}

QSize LabelEntryWindow::sizeHint() const
{
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    const QSize client(qRound(ClientWidth * dpi / Sheet::TwipsPerInch),
                       qRound(ClientHeight * dpi / Sheet::TwipsPerInch));
    return client.expandedTo(minimumSizeHint());
}

void LabelEntryWindow::load()
{
    m_products->bind(ProductsSql);
    if (m_products->recordCount() > 0)
        m_grid->setCurrentIndex(m_products->index(0, 0));
    const RowSetPtr order = OpenQuery(OrderSql);
    if (order->eof()) {
        MessageBox::information(this, QStringLiteral("请设置数据字段信息"));
        return;
    }
    for (int k = 0; k < Sheet::LinesPerLabel; ++k)
        m_captions[k]->setText(displayText(order->field(k)));
}

void LabelEntryWindow::showSearch(const QString& column, const QString& text)
{
    const ProductSearch search = BuildProductSearchQuery(column, trimSearchText(text));
    m_products->bind(search.sql, search.params);
    if (m_products->recordCount() > 0)
        m_grid->setCurrentIndex(m_products->index(0, 0));
}

void LabelEntryWindow::Text8_Change()
{
    // The code search goes on past a failure: the window stays usable.
    Guard::step([this] { showSearch(CodeColumn, m_code->text()); });
}

void LabelEntryWindow::Text1_Change()
{
    Guard::run(this, [this] { showSearch(NameColumn, m_items[0]->text()); });
}

void LabelEntryWindow::DataGrid1_Pick()
{
    // Every value comes from the picked row before any box is written:
    // writing Text1 re-runs the name search, which replaces the grid's rows.
    QString values[Sheet::LinesPerLabel];
    bool found[Sheet::LinesPerLabel] = {};
    const RowSet* rows = m_products->rowSet();
    const int row = m_grid->currentIndex().row();
    if (rows && row >= 0 && row < rows->recordCount()) {
        for (int k = 0; k < Sheet::LinesPerLabel; ++k) {
            const int column = rows->columnIndex(m_captions[k]->text());
            if (column < 0)
                continue;
            const QVariant value = rows->row(row).at(column);
            if (value.isNull())
                continue;
            values[k] = displayText(value);
            found[k] = true;
        }
    }
    for (int k = 0; k < Sheet::LinesPerLabel; ++k)
        if (found[k])
            m_items[k]->setText(values[k]);
    m_items[3]->setFocus();
}

void LabelEntryWindow::enterPressed(int box)
{
    // Enter walks from the code box through the item boxes; in the last one
    // it saves.
    if (box < Sheet::LinesPerLabel)
        m_items[box]->setFocus();
    else
        Command1_Click();
}

bool LabelEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DataGrid1_Pick();
            return true;
        }
    }
    // A click picks. The second click of a double click would land on
    // whatever row the picked name's search has put under the mouse, and
    // pick that one too: it is swallowed.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QWidget::eventFilter(watched, event);
}

void LabelEntryWindow::Command1_Click()
{
    const QString countText = m_count->text();
    if (countText.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("标签个数不能有空，请检查！"));
        m_count->setFocus();
        return;
    }
    // A count that is no number, or too large to keep, is refused and the
    // label stays as typed: read as no copies, it would be emptied unsaved.
    const std::optional<int> copies = readCopyCount(countText);
    if (!copies) {
        MessageBox::warning(this, QStringLiteral("标签个数不是有效的数字，请检查！"));
        m_count->setFocus();
        return;
    }

    PrintQueue* queue = Windows::instance().queue();
    try {
        if (!queue->model()->isBound())
            queue->load();
        const int queued = queue->recordCount();
        if (*copies + queued > Sheet::LabelCount) {
            MessageBox::warning(this, QStringLiteral("一张只能开16个标签,请重新设置标签个数！"));
            m_count->clear();
            m_count->setFocus();
            return;
        }
        QVector<Row> rows;
        for (int copy = 1; copy <= *copies; ++copy) {
            Row row(QueueNumberColumn + 1);
            for (int k = 0; k < Sheet::LinesPerLabel; ++k)
                row[k] = m_items[k]->text();
            row[QueueNumberColumn] = queued + copy;
            rows << row;
        }
        // All copies are stored or none, and a refusal keeps the label.
        queue->append(rows);
    } catch (const DbError& e) {
        MessageBox::error(this, e.number(), e.description());
        return;
    }

    for (QLineEdit* item : m_items)
        item->clear();
    m_code->clear();
    m_code->setFocus();
}
