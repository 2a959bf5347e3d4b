#include "printing/printsettingswindow.h"

#include "data/dberror.h"
#include "data/fonts.h"
#include "data/gridmodel.h"
#include "data/sheetsettingsstore.h"
#include "design/sheetdesign.h"
#include "shell/messagebox.h"
#include "shell/windowowner.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableView>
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
// number, a font size it cannot print. Accepted numbers are stored as
// numbers. Columns beyond the known ones take any text.
GridModel::Validator cellRules(QVector<SettingKind> kinds, const GridModel* model)
{
    return [kinds = std::move(kinds), model](int, int column, QVariant& value) -> QString {
        const SettingKind cell = kinds.value(column, SettingKind::Text);
        if (cell == SettingKind::Text)
            return QString();
        const std::optional<double> number = typedNumber(value);
        if (number && (cell == SettingKind::Twips || Sheet::printableFontSize(*number))) {
            value = *number;
            return QString();
        }
        const QString name = model->headerData(column, Qt::Horizontal).toString();
        const QString rule = cell == SettingKind::Twips
                                 ? QStringLiteral("“%1”须填数字（单位：缇，567 缇为 1 厘米）。").arg(name)
                                 : QStringLiteral("“%1”须填 %2 到 %3 之间的数字（单位：磅）。")
                                       .arg(name)
                                       .arg(Sheet::MinFontSize)
                                       .arg(Sheet::MaxFontSize);
        const QString typed = value.toString().trimmed();
        const QString refused =
            typed.isEmpty() ? QStringLiteral("不能留空，") : QStringLiteral("“%1”不能用，").arg(typed);
        return rule + QLatin1Char('\n') + refused + QStringLiteral("原来的值未改动。");
    };
}

// A settings grid: cells picked one by one and edited in place.
QTableView* grid(const QString& name, GridModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setFont(Fonts::screenSong(9));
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
} // namespace

PrintSettingsWindow* PrintSettingsWindow::open()
{
    auto* w = new PrintSettingsWindow;
    try {
        w->load();
    } catch (const DbError& e) {
        delete w;
        MessageBox::error(nullptr, e.number(), e.description());
        return nullptr;
    }
    return w;
}

PrintSettingsWindow::PrintSettingsWindow()
{
    setObjectName(WindowNames::PrintSettings);
    setWindowTitle(QStringLiteral("打印设置"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(Fonts::screenSong(9));
    // Frames as the user knows them: the caption stands on the frame's line.
    // A style sheet sets every font anew: it names the window's own.
    QStringList families;
    for (const QString& family : font().families())
        families << QLatin1Char('"') + family + QLatin1Char('"');
    setStyleSheet(
        QStringLiteral("QWidget { font-size: 9pt; font-family: %1; }").arg(families.join(QLatin1Char(','))) +
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));

    createModels();

    const QRect outer = twipRect(120, 120, 9615, 7095);
    // The frame stands with the same margin on every side.
    setFixedSize(outer.right() + 1 + outer.left(), outer.bottom() + 1 + outer.top());
    auto* outerFrame = new QGroupBox(QStringLiteral("打印设置"), this);
    outerFrame->setObjectName(QStringLiteral("outerFrame"));
    outerFrame->setGeometry(outer);
    createGrids(outerFrame);
    createWarningAndMap(outerFrame);
}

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
            tellLater([number, description](QWidget* parent) {
                MessageBox::error(parent, number,
                                  description + QStringLiteral("\n\n这一格没有保存，表中仍是原来的值。"));
            });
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
}

void PrintSettingsWindow::createWarningAndMap(QWidget* outerFrame)
{
    QLabel* warning =
        text(QStringLiteral("warning"), QStringLiteral("非熟悉本系统者请不要调动标签设置，否则可能影响打印"),
             twipRect(6840, 1920, 2460, 420), outerFrame);
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: red;"));
    text(QStringLiteral("mapHeading"), QStringLiteral("标签设置位置图："), twipRect(6840, 2640, 2295, 495),
         outerFrame);
    for (int label = 1; label <= Sheet::LabelCount; ++label) {
        const QString name = Sheet::labelName(label);
        QLabel* mapText = text(QStringLiteral("map") + name.right(2), name,
                               twipRect(MapLeft + MapColumnStep * Sheet::labelColumn(label),
                                        MapTop + MapRowStep * (Sheet::labelRow(label) - 1), 540, 180),
                               outerFrame);
        mapText->adjustSize();
    }
}

void PrintSettingsWindow::load()
{
    m_positions->bind(BoxPositionStore::all());
    m_settings->bind(SheetSettingsStore::all());
}

// A message box opened while a cell's editor is closing would take the focus
// from the editor and have the cell stored a second time: the message waits
// until the edit is over. It is shown even when the window has closed since.
void PrintSettingsWindow::tellLater(const std::function<void(QWidget*)>& show)
{
    QPointer<QWidget> self(this);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self, show] { show(self.data()); }, Qt::QueuedConnection);
}

void PrintSettingsWindow::closeEvent(QCloseEvent* event)
{
    // A cell still being typed in is stored as leaving it would store it.
    for (QTableView* view : {m_positionGrid, m_settingsGrid})
        view->setCurrentIndex(QModelIndex());
    event->accept();
}
