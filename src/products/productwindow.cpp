#include "products/productwindow.h"

#include "data/dberror.h"
#include "data/gridmodel.h"
#include "products/picturebutton.h"
#include "products/pinyin.h"
#include "products/productsearch.h"
#include "shell/currentrow.h"
#include "shell/guard.h"
#include "shell/messagebox.h"
#include "shell/windows.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
const QString AllProducts = QStringLiteral("select * from hwxx");
const QString CodeColumn = QStringLiteral("商品编码");
const QString NameColumn = QStringLiteral("品名");

QLineEdit* box(const QString& name, QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    return b;
}
} // namespace

ProductWindow::ProductWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(WindowNames::Products);
    setWindowTitle(QStringLiteral("商品资料"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The entry boxes, on the left.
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
    int r = 0;
    for (const auto& row : rows) {
        form->addWidget(new QLabel(QString::fromUtf8(row.caption), entry), r, 0);
        form->addWidget(row.box, r++, 1);
    }
    m_autoCode = new QCheckBox(QStringLiteral("自动生成拼音码"), entry);
    m_autoCode->setObjectName(QStringLiteral("Check1"));
    m_autoCode->setStyleSheet(QStringLiteral("color: red;"));
    m_autoCode->setChecked(true);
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
    form->setRowStretch(r, 1);
    form->setColumnMinimumWidth(1, 180);

    // The search and the grid, on the right.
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

    m_model = new GridModel(this);
    m_model->setObjectName(QStringLiteral("Adodc1"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->setMinimumSize(460, 260);

    auto* pictures = new QHBoxLayout;
    auto* remove = new PictureButton(QStringLiteral("Image7"), style()->standardIcon(QStyle::SP_TrashIcon),
                                     QStringLiteral("删除记录"), this);
    auto* edit =
        new PictureButton(QStringLiteral("Image6"), style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                          QStringLiteral("修改记录"), this);
    auto* cancel =
        new PictureButton(QStringLiteral("Image5"), style()->standardIcon(QStyle::SP_DialogCancelButton),
                          QStringLiteral("取  消"), this);
    pictures->addStretch();
    for (PictureButton* b : {remove, edit, cancel})
        pictures->addWidget(b);

    auto* right = new QVBoxLayout;
    right->addWidget(find);
    right->addWidget(m_grid, 1);
    right->addLayout(pictures);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(entry);
    layout->addLayout(right, 1);

    connect(m_name, &QLineEdit::textChanged, this, &ProductWindow::Text2_Change);
    connect(m_autoCode, &QCheckBox::clicked, this, &ProductWindow::Check1_Click);
    // Enter walks name, code or origin, 规格, inspector, and saves.
    // A move to a box that takes no focus (the disabled code box) is skipped.
    connect(m_name, &QLineEdit::returnPressed, this,
            [this] { (m_autoCode->isChecked() ? m_origin : m_code)->setFocus(); });
    connect(m_code, &QLineEdit::returnPressed, this, [this] { m_origin->setFocus(); });
    connect(m_origin, &QLineEdit::returnPressed, this, [this] { m_spec->setFocus(); });
    connect(m_spec, &QLineEdit::returnPressed, this, [this] { m_inspector->setFocus(); });
    connect(m_inspector, &QLineEdit::returnPressed, this, &ProductWindow::Command1_Click);
    connect(save, &QPushButton::clicked, this, &ProductWindow::Command1_Click);
    connect(all, &QPushButton::clicked, this, &ProductWindow::Command2_Click);
    connect(remove, &PictureButton::clicked, this, &ProductWindow::Image7_Click);
    connect(edit, &PictureButton::clicked, this, &ProductWindow::Image6_Click);
    connect(cancel, &PictureButton::clicked, this, &ProductWindow::Image5_Click);
    // Only the user's typing searches: a box emptied by the program does not.
    connect(m_findCode, &QLineEdit::textEdited, this, &ProductWindow::Text9_Change);
    connect(m_findName, &QLineEdit::textEdited, this, &ProductWindow::Text10_Change);
    connect(m_model, &GridModel::writeFailed, this,
            [this](int number, const QString& description) { MessageBox::error(this, number, description); });

    Form_Load();
}

void ProductWindow::Form_Load()
{
    clearEntry();
    Guard::step([this] { m_model->bind(AllProducts); });
}

void ProductWindow::clearEntry()
{
    for (QLineEdit* b : {m_code, m_name, m_origin, m_spec, m_inspector})
        b->clear();
}

void ProductWindow::Text2_Change()
{
    m_code->setText(GetPinyinCode(m_name->text()).toLower());
}

void ProductWindow::Check1_Click()
{
    m_code->setEnabled(!m_autoCode->isChecked());
}

// A code that is already stored is stored again: codes made from initials
// are shared by different products (大黄 and 地黄 are both dh), and the code
// search lists them all for the user to pick from.
void ProductWindow::Command1_Click()
{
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
    try {
        m_model->appendRows(
            {{m_code->text(), m_name->text(), m_origin->text(), m_spec->text(), m_inspector->text()}});
    } catch (const DbError& e) {
        // The row was not stored: say so, and keep what was typed.
        MessageBox::error(this, e.number(), e.description());
        return;
    }
    m_grid->scrollToBottom();
    MessageBox::information(this, QStringLiteral("商品信息资料添加成功！"), QStringLiteral("Orvane"));
    clearEntry();
    // The code box is locked while codes are made from names: the next
    // product then starts with its name.
    (m_code->isEnabled() ? m_code : m_name)->setFocus();
}

void ProductWindow::Command2_Click()
{
    m_findName->clear();
    m_findCode->clear();
    Guard::run(this, [this] { m_model->bind(AllProducts); });
}

void ProductWindow::Image7_Click()
{
    if (!MessageBox::question(this, QStringLiteral("真的要删除该商品商信息吗？")))
        return;
    const int row = currentRowOf(m_grid);
    Guard::step([this, row] { m_model->removeRowAt(row); });
}

void ProductWindow::Image6_Click()
{
    m_model->setEditable(true);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
}

void ProductWindow::Image5_Click()
{
    close();
}

void ProductWindow::Text9_Change()
{
    search(m_findCode, m_findName, CodeColumn);
}

void ProductWindow::Text10_Change()
{
    search(m_findName, m_findCode, NameColumn);
}

void ProductWindow::search(QLineEdit* box, QLineEdit* other, const QString& column)
{
    other->clear();
    const ProductSearch s = BuildProductSearchQuery(column, trimSearchText(box->text()));
    Guard::run(this, [this, &s] { m_model->bind(s.sql, s.params); });
}
