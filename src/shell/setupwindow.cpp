/*
 * Asks the user for the order of the label's eight items, unless a complete order is already
 * stored. The constructor builds the form and then looks up the stored order, which decides
 * whether the window may ever appear or the main window opens in its place. Otherwise the button
 * checks the boxes, writes their texts from top to bottom and hands over to the main window. Two
 * flags carry the state between these steps: one turns every later show into a hide, the other
 * tells a close after storing from a close that gives up.
 */
#include "shell/setupwindow.h"

#include "data/fieldorderstore.h"
#include "data/fonts.h"
#include "shell/guard.h"
#include "shell/messagebox.h"
#include "shell/textcolor.h"
#include "shell/windowowner.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Both tables are UTF-8 bytes and go through QString::fromUtf8. The index here is also the index
// in m_combos, so storeOrder() can name the row that is empty.
const char* const rowNames[8] = {"品名", "字段A", "字段B", "字段C", "字段D", "字段E", "字段F", "字段G"};
const char* const itemNames[8] = {"品名", "产地", "规格", "数量", "批号", "检验员", "生产日期", "有效日期"};

QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
} // namespace

SetupWindow::SetupWindow(WindowOwner& windows, QWidget* parent) : QWidget(parent), m_windows(windows)
{
    setObjectName(WindowNames::Setup);
    setWindowTitle(QStringLiteral("Tagmill----信息字段设置"));
    // CustomizeWindowHint drops the default title bar buttons, so the title and the close button
    // have to be asked for by name.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 16, 24, 16);
    createHeading(frame);
    createItemLists(frame);

    auto* next = new QPushButton(QStringLiteral("下一步"), frame);
    next->setObjectName(QStringLiteral("Command1"));
    next->setMinimumWidth(96);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next);
    layout->addLayout(buttons);
    connect(next, &QPushButton::clicked, this, &SetupWindow::storeOrder);

    // Comes last, as it may open the main window while this constructor is still running.
    load();
}

void SetupWindow::createHeading(QFrame* frame)
{
    // The cast relies on the constructor having given the frame its QVBoxLayout before this call;
    // createItemLists() relies on the same.
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    auto* title = label(QStringLiteral("Label11"), QStringLiteral("Tagmill"), frame);
    title->setFont(Fonts::screenSong(21.75));
    setTextColor(title, Qt::red);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* hint =
        label(QStringLiteral("Label9"), QStringLiteral("请对照本厂中药饮片标签选择信息字段的顺序"), frame);
    setTextColor(hint, Qt::red);
    layout->addWidget(hint);
    layout->addWidget(
        label(QStringLiteral("Label10"), QStringLiteral("本顺序直接决定标签位置的打印"), frame));
    layout->addSpacing(8);
}

void SetupWindow::createItemLists(QFrame* frame)
{
    QStringList items;
    for (const char* item : itemNames)
        items << QString::fromUtf8(item);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    for (int i = 0; i < 8; ++i) {
        auto* name = label(QStringLiteral("Label%1").arg(i + 1), QString::fromUtf8(rowNames[i]), frame);
        name->setFont(Fonts::screenSong(10.5));
        auto* combo = new QComboBox(frame);
        combo->setObjectName(QStringLiteral("Combo%1").arg(i + 1));
        combo->setEditable(true);
        combo->addItems(items);
        // The list offers the items; what the user types stays as typed and
        // does not join the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // An editable combo box completes from its list by default, which would turn a typed
        // beginning into one of the offered items.
        combo->setCompleter(nullptr);
        combo->setMinimumWidth(180);
        if (i == 0) {
            combo->setCurrentIndex(0);
        } else {
            // Adding items to an empty combo box selects the first one, so without this every row
            // would start as "品名".
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
        }
        grid->addWidget(name, i, 0);
        grid->addWidget(combo, i, 1);
        m_combos[i] = combo;
    }
    auto* optional = label(QStringLiteral("Label12"), QStringLiteral("该项为可选项"), frame);
    setTextColor(optional, Qt::red);
    // Grid row 7 is the eighth item, the one storeOrder() does not check.
    grid->addWidget(optional, 7, 2);
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    layout->addLayout(grid);
    layout->addSpacing(8);
}

void SetupWindow::load()
{
    // A missing file, a missing table or an empty table leave the window up,
    // as an incomplete order does.
    bool complete = false;
    // `complete` is set only by the step's last statement, so a read that breaks off or finds
    // nothing leaves it false.
    Guard::step([&complete] {
        const std::optional<FieldOrder> order = FieldOrderStore::read();
        complete = order && order->isComplete();
    });
    if (!complete)
        return;
    m_staysHidden = true;
    m_windows.show(WindowId::Main);
}

// QWidget::show() ends in this virtual function, so WindowOwner can show the window as it does any
// other and it still stays off the screen.
void SetupWindow::setVisible(bool visible)
{
    // With the order complete the window stays loaded, and hidden, for the
    // whole run.
    QWidget::setVisible(visible && !m_staysHidden);
}

void SetupWindow::storeOrder()
{
    Guard::run(this, [this] {
        // Rows 0 to 6 must be filled, and the first empty one stops the storing. With only the
        // second row empty, the message names "字段A" and the focus goes to Combo2.
        for (int i = 0; i < 7; ++i) {
            if (m_combos[i]->currentText().isEmpty()) {
                MessageBox::information(this, QString::fromUtf8(rowNames[i]) + QStringLiteral("不能为空！"));
                m_combos[i]->setFocus();
                return;
            }
        }
        // An empty eighth item is stored as the empty string, not as no value.
        QStringList items;
        for (QComboBox* combo : m_combos)
            items << combo->currentText();
        FieldOrderStore::write(items);
        MessageBox::information(this, QStringLiteral("字段信息设置成功!"));
        // Must be set before unload(), which closes this still visible window: closeEvent() would
        // otherwise end the program. The window is deleted only once control is back in the event
        // loop, so m_windows can still be used on the line after it.
        m_stored = true;
        m_windows.unload(WindowId::Setup);
        m_windows.show(WindowId::Main);
    });
}

void SetupWindow::closeEvent(QCloseEvent* event)
{
    // Qt sends the event before hiding the window, so isVisible() below still tells whether it was
    // on the screen. A window kept hidden by a complete order can be closed without ending the
    // program.
    event->accept();
    // Closed before an order was stored: no other window is open, so the
    // program ends.
    if (isVisible() && !m_stored)
        Guard::endProgram(0);
}
