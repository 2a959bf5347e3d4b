#include "entry/labelentrywindow.h"

#include "data/dberror.h"
#include "data/fieldorderstore.h"
#include "data/fonts.h"
#include "data/gridmodel.h"
#include "data/printqueue.h"
#include "data/productlistmodel.h"
#include "data/productstore.h"
#include "design/sheetdesign.h"
#include "entry/copycount.h"
#include "products/searchtext.h"
#include "shell/gridview.h"
#include "shell/guard.h"
#include "shell/messagebox.h"
#include "shell/textcolor.h"
#include "shell/windowowner.h"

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

LabelEntryWindow::LabelEntryWindow(PrintQueue& queue, ProductCatalog& products, QWidget* parent)
    : QWidget(parent), m_queue(queue), m_catalog(products)
{
    setObjectName(WindowNames::LabelEntry);
    setWindowTitle(QStringLiteral("Tagmill---信息输录"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* outer = new QHBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(frame);
    auto* columns = new QHBoxLayout(frame);
    columns->addLayout(createForm(frame), 2);
    createGrid(frame);
    columns->addWidget(m_grid, 3);
    connectHandlers();

    Guard::run(this, [this] { load(); });
    m_items[0]->setFocus();
}

// The code box, the seven item boxes under their captions, the count and
// the save button.
QGridLayout* LabelEntryWindow::createForm(QFrame* frame)
{
    auto* form = new QGridLayout;
    form->addWidget(caption(QStringLiteral("Label8"), QStringLiteral("编码"), frame), 0, 0);
    m_code = box(QStringLiteral("Text8"), frame);
    form->addWidget(m_code, 0, 1);
    auto* searchMark = new QLabel(QStringLiteral("（查询）"), frame);
    searchMark->setObjectName(QStringLiteral("Label9"));
    setTextColor(searchMark, Qt::red);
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
    return form;
}

// The products to pick from; they are kept in the product window.
void LabelEntryWindow::createGrid(QFrame* frame)
{
    m_products = new ProductListModel(m_catalog, this);
    m_products->setObjectName(QStringLiteral("Adodc1"));
    m_grid = makeGridView(QStringLiteral("DataGrid1"), m_products, frame);
    m_grid->verticalHeader()->hide();
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
}

void LabelEntryWindow::connectHandlers()
{
    for (int k = 0; k + 1 < Sheet::LinesPerLabel; ++k)
        setTabOrder(m_items[k], m_items[k + 1]);
    setTabOrder(m_items[Sheet::LinesPerLabel - 1], m_grid);
    setTabOrder(m_grid, m_code);
    setTabOrder(m_code, m_save);
    setTabOrder(m_save, m_count);

    connect(m_code, &QLineEdit::textChanged, this, &LabelEntryWindow::searchByCode);
    connect(m_items[0], &QLineEdit::textChanged, this, &LabelEntryWindow::searchByName);
    connect(m_code, &QLineEdit::returnPressed, this, [this] { moveOnFrom(0); });
    for (int k = 0; k < Sheet::LinesPerLabel; ++k)
        connect(m_items[k], &QLineEdit::returnPressed, this, [this, k] { moveOnFrom(k + 1); });
    connect(m_save, &QPushButton::clicked, this, &LabelEntryWindow::saveLabel);
    connect(m_grid, &QAbstractItemView::clicked, this, &LabelEntryWindow::pickProduct);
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
    m_products->showAll();
    if (m_products->recordCount() > 0)
        m_grid->setCurrentIndex(m_products->index(0, 0));
    const std::optional<FieldOrder> order = FieldOrderStore::read();
    if (!order) {
        MessageBox::information(this, QStringLiteral("请设置数据字段信息"));
        return;
    }
    for (int k = 0; k < Sheet::LinesPerLabel; ++k)
        m_captions[k]->setText(order->caption(k + 1));
}

void LabelEntryWindow::showSearch(ProductField field, const QString& text)
{
    m_products->showSearch(field, trimSearchText(text));
    if (m_products->recordCount() > 0)
        m_grid->setCurrentIndex(m_products->index(0, 0));
}

void LabelEntryWindow::searchByCode()
{
    // The code search goes on past a failure: the window stays usable.
    Guard::step([this] { showSearch(ProductField::Code, m_code->text()); });
}

void LabelEntryWindow::searchByName()
{
    Guard::run(this, [this] { showSearch(ProductField::Name, m_items[0]->text()); });
}

void LabelEntryWindow::pickProduct()
{
    // Every value comes from the picked row before any box is written:
    // writing Text1 re-runs the name search, which replaces the grid's rows.
    // An item is a product's column when the product rows have a column of
    // that name.
    std::optional<QVariant> values[Sheet::LinesPerLabel];
    const int row = m_grid->currentIndex().row();
    for (int k = 0; k < Sheet::LinesPerLabel; ++k)
        values[k] = m_products->value(row, m_captions[k]->text());
    for (int k = 0; k < Sheet::LinesPerLabel; ++k)
        if (values[k] && !values[k]->isNull())
            m_items[k]->setText(displayText(*values[k]));
    m_items[3]->setFocus();
}

void LabelEntryWindow::moveOnFrom(int box)
{
    // Enter walks from the code box through the item boxes; in the last one
    // it saves.
    if (box < Sheet::LinesPerLabel)
        m_items[box]->setFocus();
    else
        saveLabel();
}

// Coming back to the window: another copy of the program may have changed
// the products meanwhile.
void LabelEntryWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guard::step([this] { m_catalog.ensureCurrent(); });
}

bool LabelEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickProduct();
            return true;
        }
    }
    // A click picks. The second click of a double click would land on
    // whatever row the picked name's search has put under the mouse, and
    // pick that one too: it is swallowed. The grid has already taken the
    // focus for it, so the cursor goes back where the pick sent it.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        m_items[3]->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LabelEntryWindow::saveLabel()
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
        // Typing then replaces what is there.
        m_count->setFocus();
        m_count->selectAll();
        return;
    }

    QStringList lines;
    for (QLineEdit* item : m_items)
        lines << item->text();
    try {
        // All copies are stored or none, and a refusal keeps the label.
        if (m_queue.appendCopies(lines, *copies, Sheet::LabelCount) == PrintQueue::Append::SheetFull) {
            MessageBox::warning(this, QStringLiteral("一张只能开16个标签,请重新设置标签个数！"));
            m_count->clear();
            m_count->setFocus();
            return;
        }
    } catch (const DbError& e) {
        MessageBox::error(this, e);
        return;
    }

    for (QLineEdit* item : m_items)
        item->clear();
    m_code->clear();
    m_code->setFocus();
}
