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
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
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
}

QSize SheetReport::sizeHint() const
{
    // A whole page at a readable size, where the screen allows.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    return QSize(900, 1000).boundedTo(screen.size() * 0.9);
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
    const QStringList outside = paintSheet(painter, SheetPage::of(*printer), m_layout);
    // A label the paper cuts is never dropped silently.
    m_fitWarning->setText(
        outside.isEmpty()
            ? QString()
            : QStringLiteral("以下标签超出纸张，打印不全：%1。请在“打印设置”中调整边距或标签位置。")
                  .arg(outside.join(QStringLiteral("、"))));
    m_fitWarning->setVisible(!outside.isEmpty());
}
