#include "printing/sheetreport.h"

#include "data/connection.h"
#include "data/databasefile.h"
#include "data/dberror.h"
#include "data/printqueue.h"
#include "printing/sheetpainter.h"
#include "shell/messagebox.h"
#include "shell/windowowner.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStringList>
#include <QToolBar>

namespace
{
// Fine enough that the preview, the paper and a PDF show the same sheet.
constexpr int PrinterResolution = 1200;

// Red words under the preview's page, hidden while there is nothing to say.
QLabel* warningLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b00000; padding: 4px;"));
    label->hide();
    return label;
}
} // namespace

SheetReport::SheetReport(PrintQueue& queue, QWidget* parent)
    : QPrintPreviewDialog(parent), m_queue(queue), m_layout(SheetLayout::design())
{
    setObjectName(WindowNames::Report);
    // The sheet brings its own margins and places every box itself.
    printer()->setFullPage(true);
    printer()->setResolution(PrinterResolution);
    printer()->setDocName(QStringLiteral("合格证"));

    m_readWarning = warningLabel(QStringLiteral("readWarning"), this);
    m_fitWarning = warningLabel(QStringLiteral("fitWarning"), this);
    if (auto* box = qobject_cast<QBoxLayout*>(QWidget::layout())) {
        box->insertWidget(1, m_readWarning);
        box->insertWidget(2, m_fitWarning);
    }

    // The page setup offers margins, but the sheet places itself from its
    // own stored margins: a setting there would change nothing. Paper and
    // margins are set in "打印设置".
    if (QAction* pageSetup = toolAction("Page setup"))
        pageSetup->setVisible(false);

    connect(this, &QPrintPreviewDialog::paintRequested, this, &SheetReport::paint);
    // The report is made at the first print, and its first show paints it.
    startReport();
}

void SheetReport::layOutAgain()
{
    startReport();
    if (auto* preview = findChild<QPrintPreviewWidget*>())
        preview->updatePreview();
}

void SheetReport::captionPrintTool(QPrintPreviewDialog& report)
{
    // The print tool is the last on the preview's toolbar.
    auto* toolbar = report.findChild<QToolBar*>();
    if (!toolbar || toolbar->actions().isEmpty())
        return;
    QAction* printTool = toolbar->actions().constLast();
    if (!printTool->isSeparator())
        printTool->setText(QStringLiteral("打印"));
}

void SheetReport::startReport()
{
    captionPrintTool(*this);
    // The sheet is made from the queue as stored, never from rows a window
    // read before another copy of the program changed them.
    std::optional<DbError> queueFailure;
    QVector<Row> labels;
    try {
        m_queue.refresh();
        labels = m_queue.firstLabels(Sheet::LabelCount);
    } catch (const DbError& e) {
        queueFailure = e;
    }
    std::optional<DbError> settingsFailure;
    m_layout = readSheetLayout(labels, &settingsFailure);
    // What could not be read is said under the page, never printed quietly.
    QStringList told;
    if (queueFailure)
        told << tr("打印队列无法从数据库读取：这张纸上没有标签。");
    if (settingsFailure)
        told << tr("打印设置无法从数据库读取：这张纸用的是设计时的边距和位置，不是“打印设置”中保存的。");
    if (const std::optional<DbError>& failure = queueFailure ? queueFailure : settingsFailure)
        told << userText(*failure);
    m_readWarning->setText(told.join(QLatin1Char('\n')));
    m_readWarning->setVisible(!told.isEmpty());
    m_printerSetting = PrinterSetting::read();
}

QSize SheetReport::sizeHint() const
{
    // As large as the screen it opens on allows, with room around it.
    const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
    return on->availableGeometry().size() * 0.9;
}

void SheetReport::showEvent(QShowEvent* event)
{
    QPrintPreviewDialog::showEvent(event);
    // The page as wide as the window: the labels' text can be read, and the
    // rest of the page is a scroll away.
    if (QAction* fitWidth = toolAction("Fit width"))
        fitWidth->trigger();
}

QAction* SheetReport::toolAction(const char* text) const
{
    const QString caption = QCoreApplication::translate("QPrintPreviewDialog", text);
    const auto actions = findChildren<QAction*>();
    for (QAction* action : actions)
        if (action->text() == caption)
            return action;
    return nullptr;
}

bool SheetReport::printsOnPaper(const QPrinter& printer, const QPainter& painter)
{
    // The preview draws into pictures of the pages, whatever the printer.
    return printer.outputFormat() == QPrinter::NativeFormat && painter.paintEngine() &&
           painter.paintEngine()->type() != QPaintEngine::Picture;
}

bool SheetReport::refuseDatabaseAsOutput(QPrinter* printer)
{
    const QString output = printer->outputFileName();
    if (output.isEmpty() || !Database::sameFile(output, Database::file()))
        return false;
    printer->setOutputFileName(QString());
    MessageBox::critical(this,
                         tr("不能打印到文件 %1：它就是 Tagmill 的数据库文件，写入 PDF 会毁掉其中的全部数据。"
                            "\n\n什么也没有写入。请打印时另选一个文件名。")
                             .arg(QDir::toNativeSeparators(output)));
    return true;
}

void SheetReport::paint(QPrinter* printer)
{
    // The print dialog has named the file by now; painting would truncate it.
    if (refuseDatabaseAsOutput(printer))
        return;
    QPainter painter(printer);
    const SheetPage page = SheetPage::of(*printer);
    if (m_printerSetting.appliesTo(printsOnPaper(*printer, painter)))
        painter.setTransform(m_printerSetting.correction.deviceTransform(page));
    const SheetPaintResult painted = paintSheet(painter, page, m_layout);
    // A label the paper cuts, or a text cut short, is never dropped silently.
    QStringList warnings;
    if (!painted.outside.isEmpty())
        warnings << QStringLiteral("以下标签超出纸张，打印不全：%1。请在“打印设置”中调整边距或标签位置。")
                        .arg(painted.outside.join(QStringLiteral("、")));
    if (!painted.cut.isEmpty())
        warnings << QStringLiteral("以下标签的文字太长，超出了标签框或标签：%1。请缩短文字，"
                                   "或在“打印设置”中调小字号、调整标签位置。")
                        .arg(painted.cut.join(QStringLiteral("、")));
    m_fitWarning->setText(warnings.join(QLatin1Char('\n')));
    m_fitWarning->setVisible(!warnings.isEmpty());
}
