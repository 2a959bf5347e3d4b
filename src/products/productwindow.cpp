/*
 * Builds the product window, with entry boxes on the left and the search boxes, grid and picture
 * buttons on the right, and runs it over one list model. Typing a name fills in its code, and
 * saving checks the entry and appends it through the model. Searching, listing everything,
 * deleting and switching on editing act on that same model, which the grid shows. Saving catches a
 * database error itself, because it must then keep the typed text; the other database steps go
 * through Guard.
 */
#include "products/productwindow.h"

#include "data/dberror.h"
#include "data/gridmodel.h"
#include "data/productlistmodel.h"
#include "data/productstore.h"
#include "products/picturebutton.h"
#include "products/pinyin.h"
#include "products/searchtext.h"
#include "shell/currentrow.h"
#include "shell/gridview.h"
#include "shell/guard.h"
#include "shell/messagebox.h"
#include "shell/textcolor.h"
#include "shell/windowowner.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
QLineEdit* box(const QString& name, QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    return b;
}
} // namespace

ProductWindow::ProductWindow(ProductCatalog& products, QWidget* parent)
    : QWidget(parent), m_products(products)
{
    setObjectName(WindowNames::Products);
    setWindowTitle(QStringLiteral("商品资料"));
    // With CustomizeWindowHint the title bar gets only what is listed here: minimize and close,
    // but no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The model comes before the grid, which is made on it, and the window owns both as their
    // parent.
    m_model = new ProductListModel(m_products, this);
    m_model->setObjectName(QStringLiteral("Adodc1"));
    m_grid = makeGridView(QStringLiteral("DataGrid1"), m_model, this);
    m_grid->setMinimumSize(460, 260);
    connect(m_model, &ProductListModel::writeFailed, this,
            [this](int number, const QString& description) { MessageBox::error(this, number, description); });

    auto* right = new QVBoxLayout;
    right->addWidget(createSearchFrame());
    right->addWidget(m_grid, 1);
    right->addLayout(createPictureButtons());
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(createEntryFrame());
    layout->addLayout(right, 1);

    // Stays last: it empties the boxes made by createEntryFrame and fills the model made above.
    load();
}

// The entry boxes, on the left.
QFrame* ProductWindow::createEntryFrame()
{
    auto* entry = new QFrame(this);
    entry->setFrameShape(QFrame::StyledPanel);
    auto* form = new QGridLayout(entry);
    m_name = box(QStringLiteral("Text2"), entry);
    m_code = box(QStringLiteral("Text1"), entry);
    m_origin = box(QStringLiteral("Text3"), entry);
    m_spec = box(QStringLiteral("Text4"), entry);
    m_inspector = box(QStringLiteral("Text5"), entry);
    const struct {
        const char* caption;
        QLineEdit* box;
    } rows[] = {
        {"商品名称：", m_name}, {"商品编码：", m_code},      {"产    地：", m_origin},
        {"规    格：", m_spec}, {"检 验 员：", m_inspector},
    };
    // r runs on past the loop: the five boxes take rows 0 to 4, the check box row 5 and the save
    // button row 6.
    int r = 0;
    for (const auto& row : rows) {
        form->addWidget(new QLabel(QString::fromUtf8(row.caption), entry), r, 0);
        form->addWidget(row.box, r++, 1);
    }
    m_autoCode = new QCheckBox(QStringLiteral("自动生成拼音码"), entry);
    m_autoCode->setObjectName(QStringLiteral("Check1"));
    setTextColor(m_autoCode, Qt::red);
    m_autoCode->setChecked(true);
    // Set by hand to match the ticked box: setChecked() does not emit clicked(), so
    // lockCodeWhileMade does not run for this first state.
    m_code->setEnabled(false);
    // The code made from the name stays readable while the box is locked.
    QPalette locked = m_code->palette();
    locked.setColor(QPalette::Disabled, QPalette::Text, locked.color(QPalette::Active, QPalette::Text));
    m_code->setPalette(locked);
    form->addWidget(m_autoCode, r++, 1);
    auto* save = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                 QStringLiteral("保    存"), entry);
    save->setObjectName(QStringLiteral("Command1"));
    save->setIconSize(QSize(24, 24));
    save->setMinimumHeight(36);
    form->addWidget(save, r++, 0, 1, 2);
    // r is now 7, the empty row below the save button; it takes all spare height, so the boxes
    // stay together at the top.
    form->setRowStretch(r, 1);
    form->setColumnMinimumWidth(1, 180);

    // textChanged also reports changes made by the program, so clearing the name after a save runs
    // makeCodeFromName as well.
    connect(m_name, &QLineEdit::textChanged, this, &ProductWindow::makeCodeFromName);
    connect(m_autoCode, &QCheckBox::clicked, this, &ProductWindow::lockCodeWhileMade);
    connect(save, &QPushButton::clicked, this, &ProductWindow::saveProduct);
    connectEnterWalk();
    return entry;
}

// Enter walks name, code or origin, 规格, inspector, and saves. A move to a
// box that takes no focus (the locked code box) is skipped.
void ProductWindow::connectEnterWalk()
{
    connect(m_name, &QLineEdit::returnPressed, this,
            [this] { (m_autoCode->isChecked() ? m_origin : m_code)->setFocus(); });
    connect(m_code, &QLineEdit::returnPressed, this, [this] { m_origin->setFocus(); });
    connect(m_origin, &QLineEdit::returnPressed, this, [this] { m_spec->setFocus(); });
    connect(m_spec, &QLineEdit::returnPressed, this, [this] { m_inspector->setFocus(); });
    connect(m_inspector, &QLineEdit::returnPressed, this, &ProductWindow::saveProduct);
}

// The search boxes, above the grid.
QGroupBox* ProductWindow::createSearchFrame()
{
    auto* find = new QGroupBox(QStringLiteral("查询条件"), this);
    find->setObjectName(QStringLiteral("Frame1"));
    auto* findRow = new QHBoxLayout(find);
    m_findCode = box(QStringLiteral("Text9"), find);
    m_findName = box(QStringLiteral("Text10"), find);
    auto* all = new QPushButton(QStringLiteral("所有记录"), find);
    all->setObjectName(QStringLiteral("Command2"));
    findRow->addWidget(new QLabel(QStringLiteral("商品编码："), find));
    findRow->addWidget(m_findCode);
    findRow->addWidget(new QLabel(QStringLiteral("商品名称："), find));
    findRow->addWidget(m_findName);
    findRow->addWidget(all);

    connect(all, &QPushButton::clicked, this, &ProductWindow::showAllProducts);
    // Only the user's typing searches: a box emptied by the program does not.
    connect(m_findCode, &QLineEdit::textEdited, this, &ProductWindow::searchByCode);
    connect(m_findName, &QLineEdit::textEdited, this, &ProductWindow::searchByName);
    return find;
}

// The picture buttons, below the grid.
QLayout* ProductWindow::createPictureButtons()
{
    auto* remove = new PictureButton(QStringLiteral("Image7"), style()->standardIcon(QStyle::SP_TrashIcon),
                                     QStringLiteral("删除记录"), this);
    auto* edit =
        new PictureButton(QStringLiteral("Image6"), style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                          QStringLiteral("修改记录"), this);
    auto* cancel =
        new PictureButton(QStringLiteral("Image5"), style()->standardIcon(QStyle::SP_DialogCancelButton),
                          QStringLiteral("取  消"), this);
    auto* pictures = new QHBoxLayout;
    pictures->addStretch();
    for (PictureButton* b : {remove, edit, cancel})
        pictures->addWidget(b);
    connect(remove, &PictureButton::clicked, this, &ProductWindow::deleteCurrentProduct);
    connect(edit, &PictureButton::clicked, this, &ProductWindow::allowEditing);
    connect(cancel, &PictureButton::clicked, this, &QWidget::close);
    return pictures;
}

// Coming back to the window: another copy of the program may have changed
// the products meanwhile.
void ProductWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange comes both when the window gains and when it loses activation; only the
    // gain calls for a check of the products.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guard::step([this] { m_products.ensureCurrent(); });
}

void ProductWindow::load()
{
    clearEntry();
    Guard::step([this] { m_model->showAll(); });
}

// The code box needs its own clear(). Emptying the name resets the code through makeCodeFromName,
// but a name box that is already empty sends no signal, and a code typed by hand would then stay.
void ProductWindow::clearEntry()
{
    for (QLineEdit* b : {m_code, m_name, m_origin, m_spec, m_inspector})
        b->clear();
}

// pinyinCode returns capitals and skips characters without an initial, such as Latin letters and
// digits: 大黄10 gives DH and is put in the box as dh. A name made only of such characters gives an
// empty code, which saveProduct refuses.
void ProductWindow::makeCodeFromName()
{
    m_code->setText(pinyinCode(m_name->text()).toLower());
}

// Only the lock changes here; the text already in the code box stays until the name next changes.
void ProductWindow::lockCodeWhileMade()
{
    m_code->setEnabled(!m_autoCode->isChecked());
}

// A code that is already stored is stored again: codes made from initials
// are shared by different products (大黄 and 地黄 are both dh), and the code
// search lists them all for the user to pick from.
void ProductWindow::saveProduct()
{
    // Code and name are the two required values; origin, 规格 and inspector may be stored empty.
    if (m_code->text().isEmpty()) {
        MessageBox::information(this, QStringLiteral("商品编码不能为空！"));
        m_code->setFocus();
        return;
    }
    if (m_name->text().isEmpty()) {
        MessageBox::information(this, QStringLiteral("商品名称不能为空！"));
        m_name->setFocus();
        return;
    }
    // The values are matched by position, with the code before the name, the reverse of the order
    // on screen. All five are text, so the compiler would not notice two of them swapped.
    const Product product{m_code->text(), m_name->text(), m_origin->text(), m_spec->text(),
                          m_inspector->text()};
    try {
        m_model->appendProduct(product);
    } catch (const DbError& e) {
        // The row was not stored: say so, and keep what was typed.
        MessageBox::error(this, e);
        return;
    }
    // Reached only when the append threw nothing. The boxes must stay filled until then, since
    // clearEntry discards the only copy of what was typed.
    m_grid->scrollToBottom();
    MessageBox::information(this, QStringLiteral("商品信息资料添加成功！"), MessageBox::QuestionTitle);
    clearEntry();
    // The code box is locked while codes are made from names: the next
    // product then starts with its name.
    (m_code->isEnabled() ? m_code : m_name)->setFocus();
}

// Both search boxes are emptied, so that neither shows a text the full list no longer follows.
void ProductWindow::showAllProducts()
{
    m_findName->clear();
    m_findCode->clear();
    Guard::run(this, [this] { m_model->showAll(); });
}

void ProductWindow::deleteCurrentProduct()
{
    if (!MessageBox::question(this, QStringLiteral("真的要删除该商品商信息吗？")))
        return;
    // Read after the answer, not before: events are still handled while the question is open, so
    // the grid may change and a row number taken earlier could point at another product.
    const int row = currentRowOf(m_grid);
    Guard::stepOnShownRow(this, [this, row] { m_model->removeRowAt(row); });
}

// Editing takes two switches: the model has to accept changes, and the view needs triggers that
// open an editor, here a double click, the platform's edit key or simply typing on a cell. No
// method here turns either off again.
void ProductWindow::allowEditing()
{
    m_model->setEditable(true);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
}

void ProductWindow::searchByCode()
{
    search(m_findCode, m_findName, ProductField::Code);
}

void ProductWindow::searchByName()
{
    search(m_findName, m_findCode, ProductField::Name);
}

void ProductWindow::search(QLineEdit* box, QLineEdit* other, ProductField field)
{
    // The two boxes are alternatives, and the one typed in last counts. clear() emits textChanged
    // but not textEdited, so emptying the other box does not start its own search, which would in
    // turn wipe this one.
    other->clear();
    // Only the query gets the trimmed text. The box keeps its spaces, so a user typing "a b"
    // searches for "a" after the space and can go on to the "b".
    const QString text = trimSearchText(box->text());
    // text is captured by reference, so the step has to run before this method returns; it must
    // not be queued for later.
    Guard::run(this, [this, field, &text] { m_model->showSearch(field, text); });
}
