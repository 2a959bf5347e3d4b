// tagmill-sheet-pdf DATABASE OUTPUT.pdf
// Lays out the print queue of DATABASE as the program prints it and writes
// the sheet to OUTPUT.pdf (A4), for checking a layout without a printer. The
// printer correction applies only where the user asked for it in PDFs too.
#include "printing/sheetpdf.h"
#include "data/connection.h"
#include "data/databasefile.h"
#include "data/dberror.h"
#include "data/fonts.h"
#include "data/leftoverjournal.h"
#include "data/printqueue.h"
#include "printing/printercorrection.h"
#include "printing/sheetlayout.h"
#include "shell/fontwarmup.h"
#include "shell/largepages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>

namespace
{
const char* const Usage = "usage: tagmill-sheet-pdf DATABASE OUTPUT.pdf\n"
                          "\n"
                          "Lays out the print queue of DATABASE (a Tagmill qtv.mdb) as the program\n"
                          "prints it and writes the one-page sheet to OUTPUT.pdf on A4. Labels the\n"
                          "paper cuts are named on standard error. OUTPUT.pdf must be a file name:\n"
                          "\"-\" (standard output) is refused, and so is any name of DATABASE itself.\n"
                          "\n"
                          "  --help  show this text\n";

int fail(const QString& message)
{
    std::fprintf(stderr, "tagmill-sheet-pdf: %s\n", qPrintable(message));
    return 1;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The file the PDF goes to. It is written to a new file beside the name it
// is given and takes that name's place only once it is whole: a write that
// fails (a full disk) leaves an older file of that name as it was, and
// nothing half-written. The new file has the older one's permissions, or
// those a new file gets. A link to a file keeps pointing where it did; the
// file it points to is replaced. A name that is not a plain file (a pipe, a
// device) is written to as it is, and never replaced or removed.
// (Unlike QSaveFile, nothing is forced to the disk first: the PDF can always
// be made again, and forcing it would take longer than drawing the sheet.)
class OutputFile
{
public:
    // The name is used as it is given, never cleaned of its ".." as text:
    // through a link to a folder, "link/../x" is not the "x" beside the link.
    // An existing file is named by where it really is.
    explicit OutputFile(const QString& name)
    {
        const QFileInfo given(name);
        m_direct = given.exists() && !given.isFile();
        m_final = given.exists() ? given.canonicalFilePath() : name;
    }
    ~OutputFile()
    {
        if (m_partial) {
            m_file.close();
            m_file.remove();
        }
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open()
    {
        if (m_direct) {
            m_file.setFileName(m_final);
            return m_file.open(QIODevice::WriteOnly);
        }
        for (int attempt = 0; attempt < 16; ++attempt) {
            m_file.setFileName(m_final +
                               QStringLiteral(".%1.partial")
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                m_partial = true;
                const QFileInfo older(m_final);
                if (older.exists())
                    m_file.setPermissions(older.permissions());
                return true;
            }
            // Only a name already taken is worth another try.
            if (!QFileInfo::exists(m_file.fileName()))
                return false;
        }
        return false;
    }
    QIODevice& device() { return m_file; }
    QString errorString() const { return m_file.errorString(); }

    // Closes the file and puts it in its place; false when either fails
    // (a new file is then removed, the older one kept).
    bool finish()
    {
        if (!m_file.flush())
            return false;
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            return false;
        if (m_direct)
            return true;
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(m_file.fileName()).toStdString()),
                                std::filesystem::path(QFile::encodeName(m_final).toStdString()), error);
        m_partial = bool(error);
        return !error;
    }

private:
    QString m_final;
    bool m_direct = false;
    QFile m_file;
    // A new file is beside the final name, to be removed unless it took its
    // place.
    bool m_partial = false;
};

// What the sheet is made from, as stored in the database.
struct StoredSheet {
    SheetLayout layout;
    // Set when the print settings could not be read (the layout then has the
    // design's margins and positions).
    std::optional<DbError> unreadable;
    PrinterSetting printer;
};

// Reads the queue, the print settings and the printer correction; throws
// DbError when the queue cannot be read. Touches no font: it may run beside
// prepareSheetPdfFont().
StoredSheet readStoredSheet()
{
    PrintQueue queue;
    queue.load();
    StoredSheet sheet;
    sheet.layout = readSheetLayout(queue.firstLabels(Sheet::LabelCount), &sheet.unreadable);
    sheet.printer = PrinterSetting::read();
    return sheet;
}
} // namespace

int main(int argc, char** argv)
{
    LargePages::prepareHeap();
    // Fonts and the PDF writer need a GUI application, but no screen. The
    // offscreen platform has the system's fonts (the minimal one has none
    // and would write a sheet without text).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The font configuration is read beside the application object's
    // making. The sheet's faces are the system's: no faces of its own.
    FontWarmUp fonts{QByteArray()};
    QGuiApplication app(argc, argv);
    fonts.applicationMade();
    const auto listedFirst = qScopeGuard([&fonts] { fonts.waitForFonts(); });
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (args.size() != 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const QString database = args.at(0);
    const QString output = args.at(1);
    // An empty name would make the data layer fall back to the file beside
    // the tool.
    if (database.isEmpty())
        return fail(QStringLiteral("数据库文件名为空：请给出要读的 qtv.mdb。"));
    if (output.isEmpty())
        return fail(QStringLiteral("输出文件名为空：请给出要写的 PDF 文件名。"));
    if (output == QLatin1String("-"))
        return fail(QStringLiteral("不写到标准输出（“-”）：请给出要写的 PDF 文件名。"));
    // Whatever name or link the output goes by, it must not be the database:
    // the PDF would replace it.
    if (Database::sameFile(output, database))
        return fail(
            QStringLiteral("输出文件 %1 就是数据库文件 %2，写入 PDF 会毁掉数据库：请另给一个 PDF 文件名。")
                .arg(shown(output), shown(database)));
    if (!QFileInfo::exists(database))
        return fail(QStringLiteral("找不到数据库文件 %1。").arg(shown(database)));

    Fonts::installSubstitutions();
    Database::setFile(database);
    QString notMoved;
    for (const LeftoverJournal::Moved& m : LeftoverJournal::moveAsideForeign(database, &notMoved))
        std::fprintf(stderr, "tagmill-sheet-pdf: 数据库旁的日志文件 %s 不属于它，已改名为 %s。\n",
                     qPrintable(shown(m.from)), qPrintable(shown(m.to)));
    if (!notMoved.isEmpty())
        return fail(
            QStringLiteral("数据库旁的日志文件 %1 不属于它，又无法移开：未读取数据库。").arg(notMoved));

    // The stored sheet is read while the sheet's font is made ready: neither
    // waits for the other.
    std::future<StoredSheet> reading = std::async(std::launch::async, readStoredSheet);
    fonts.waitForFonts();
    prepareSheetPdfFont();
    StoredSheet sheet;
    try {
        sheet = reading.get();
    } catch (const DbError& e) {
        return fail(e.description());
    }
    if (sheet.unreadable)
        std::fprintf(stderr, "tagmill-sheet-pdf: 打印设置无法读取，用的是设计时的边距和位置：%s\n",
                     qPrintable(sheet.unreadable->description()));

    OutputFile out(output);
    if (!out.open())
        return fail(QStringLiteral("无法写入 %1：%2").arg(shown(output), out.errorString()));
    const SheetPdfResult result =
        writeSheetPdf(sheet.layout, out.device(), QPageSize(QPageSize::A4),
                      sheet.printer.appliesTo(false) ? sheet.printer.correction : PrinterCorrection());
    if (!result.written || !out.finish())
        return fail(QStringLiteral("无法写入 %1").arg(shown(output)));
    if (!result.labelsOutside.isEmpty())
        std::fprintf(stderr, "tagmill-sheet-pdf: 超出纸张、打印不全的标签：%s\n",
                     qPrintable(result.labelsOutside.join(QStringLiteral("、"))));
    if (!result.labelsCut.isEmpty())
        std::fprintf(stderr, "tagmill-sheet-pdf: 文字超出标签框或标签的标签：%s\n",
                     qPrintable(result.labelsCut.join(QStringLiteral("、"))));
    return 0;
}
