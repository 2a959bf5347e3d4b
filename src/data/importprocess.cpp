/*
 * Hands the reading of an old database file to a child process and turns its text output into
 * checked results. Both inspect() and convert() go through run(), which starts the child, enforces
 * the limits and collects output, and then read its lines with parse(). An answer counts only when
 * the child ended by itself with code 0 and its lines have the expected form; otherwise
 * failureText() or a message about an unreadable answer explains the failure. The calls block
 * until the child has ended, and limits must be set before them.
 */
#include "data/importprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace
{
// ImportProcess is no QObject and has no tr() of its own, so the plain tr() calls in its methods
// resolve to this one. The text itself comes back when no translation is loaded.
QString tr(const char* text)
{
    return QCoreApplication::translate("ImportProcess", text);
}

// The tool's lines are a keyword and fields, "key=value" or a bare flag.
struct Line {
    QString keyword;
    QMap<QString, QString> fields;
    bool has(const QString& key) const { return fields.contains(key); }
    // Only ever clears `ok`, never sets it, so a caller can read several fields in a row and test
    // once at the end. A missing key fails like a malformed number, since an empty text does not
    // convert; "-3" fails too, although -3 is still returned.
    int number(const QString& key, bool* ok) const
    {
        bool good = false;
        const int n = fields.value(key).toInt(&good);
        *ok = *ok && good && n >= 0;
        return n;
    }
};

Line parse(const QString& text)
{
    Line line;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return line;
    line.keyword = words.first();
    for (const QString& word : words.mid(1)) {
        const int eq = word.indexOf(QLatin1Char('='));
        // Splits at the first "=" only: "read=12" becomes read with 12, while a bare "missing"
        // becomes a key with an empty value. A repeated key keeps its last value, and a value
        // cannot contain a space.
        line.fields.insert(eq < 0 ? word : word.left(eq), eq < 0 ? QString() : word.mid(eq + 1));
    }
    return line;
}

const QString ErrorPrefix = QStringLiteral("tagmill-import: ");

// The sanitizer of a checked build maps terabytes of shadow memory; a limit
// on the address space would stop the child before it starts.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressLimitPossible = false;
#else
constexpr bool AddressLimitPossible = true;
#endif
} // namespace

ImportProcess::ImportProcess(const QString& tool) : m_tool(tool) {}

// Needs the application object to exist. As the constructor's default argument it is evaluated
// whenever an ImportProcess is made without a tool path.
QString ImportProcess::defaultTool()
{
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tagmill-import.exe");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tagmill-import");
#endif
}

ImportProcess::Run ImportProcess::run(const QStringList& arguments) const
{
    Run result;
    QProcess child;
    child.setProgram(m_tool);
    child.setArguments(arguments);
    // A child that reads its input gets end of file at once instead of waiting until the time
    // limit.
    child.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    const qint64 memory = AddressLimitPossible ? m_memoryLimit : 0;
    // Runs in the child between fork and exec: only async-signal-safe calls.
    child.setChildProcessModifier([memory] {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (memory > 0) {
            // Soft and hard limit are the same, so an ordinary child process cannot raise its own
            // limit again.
            const rlimit space{rlim_t(memory), rlim_t(memory)};
            setrlimit(RLIMIT_AS, &space);
        }
    });
#endif
    child.start();
    if (!child.waitForStarted())
        return result;
    result.started = true;
    // waitForFinished() also returns false when the child has already ended, so the state is asked
    // as well; a quick child is then not taken for one that ran out of time.
    if (!child.waitForFinished(m_timeLimit) && child.state() != QProcess::NotRunning) {
        result.timedOut = true;
        child.kill();
        // Waits for the killed child to be gone before its output is read and before convert()
        // deletes files it may still be writing.
        child.waitForFinished(-1);
    }
    // The exit code means something only when this is true; after a crash it is not valid, which
    // is why callers test `finished` first.
    result.finished = !result.timedOut && child.exitStatus() == QProcess::NormalExit;
    result.exitCode = child.exitCode();
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    result.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The tool's message is the line that carries its name; anything else
    // there (a sanitizer's report, the loader's complaint) is not for the user.
    const QStringList errors = QString::fromUtf8(child.readAllStandardError()).split(QLatin1Char('\n'));
    // Each matching line replaces the one before, so the last message is the one kept.
    for (const QString& line : errors)
        if (line.startsWith(ErrorPrefix))
            result.failure = line.mid(ErrorPrefix.size()).trimmed();
    return result;
}

// The order of the tests matters: a child that never started or ran out of time also counts as not
// finished, and would otherwise be reported as a crash. The seconds are rounded up, so 1500 ms
// shows as 2.
QString ImportProcess::failureText(const Run& run, const QString& oldFile) const
{
    const QString name = QDir::toNativeSeparators(oldFile);
    if (!run.started)
        return tr("找不到导入程序 %1，无法读取旧数据库文件。").arg(QDir::toNativeSeparators(m_tool));
    if (run.timedOut)
        return tr("读取旧数据库文件 %1 超过 %2 秒仍未完成，已停止读取（文件可能已损坏）。")
            .arg(name)
            .arg((m_timeLimit + 999) / 1000);
    // A message printed before a crash or a kill is not used; only a child that ended by itself
    // with an error code is quoted.
    if (run.finished && run.exitCode != 0 && !run.failure.isEmpty())
        return run.failure;
    return tr("读取旧数据库文件 %1 时导入程序意外终止（文件可能已损坏，或占用内存过多）。").arg(name);
}

ImportProcess::Inspection ImportProcess::inspect(const QString& oldFile) const
{
    Inspection result;
    const Run r = run({QStringLiteral("--inspect"), QStringLiteral("--"), oldFile});
    if (!r.finished || r.exitCode != 0) {
        result.message = failureText(r, oldFile);
        return result;
    }
    bool ok = r.lines.size() == 1;
    // value(0) gives an empty text when there is no output, which parses to an empty keyword and
    // is refused below.
    const Line line = parse(r.lines.value(0));
    ok = ok && line.keyword == QLatin1String("inspect");
    result.format = line.fields.value(QStringLiteral("format"));
    result.codePage = line.number(QStringLiteral("codepage"), &ok);
    for (const QString& table : AccessImport::tableNames()) {
        // "none" is a valid answer and becomes -1. A table the line does not mention is different:
        // number() fails on it and the whole answer is refused.
        if (line.fields.value(table) == QLatin1String("none"))
            result.rows.insert(table, -1);
        else
            result.rows.insert(table, line.number(table, &ok));
    }
    result.ok = ok && !result.format.isEmpty();
    if (!result.ok)
        result.message =
            tr("导入程序的回答无法识别，旧数据库文件 %1 未能读取。").arg(QDir::toNativeSeparators(oldFile));
    return result;
}

ImportProcess::Outcome ImportProcess::convert(const QString& oldFile, const QString& newFile) const
{
    Outcome result;
    const QString nothingChanged = tr("旧数据库文件没有改动，也没有生成新的数据库文件。");
    // exists() follows links and is false for a link whose target is gone, so links are tested
    // separately.
    if (QFileInfo::exists(newFile) || QFileInfo(newFile).isSymLink()) {
        result.message = tr("文件 %1 已存在，未作改动。").arg(QDir::toNativeSeparators(newFile));
        return result;
    }
    const Run r = run({QStringLiteral("--"), oldFile, newFile});
    // One line per table is required, in the order of tableNames(); the equal sizes also keep the
    // index into that list within range.
    bool ok = r.finished && r.exitCode == 0 && r.lines.size() == AccessImport::tableNames().size();
    for (int i = 0; ok && i < r.lines.size(); ++i) {
        const Line line = parse(r.lines.at(i));
        AccessImport::TableReport t;
        t.table = line.fields.value(QStringLiteral("name"));
        t.found = !line.has(QStringLiteral("missing"));
        t.read = t.found ? line.number(QStringLiteral("read"), &ok) : 0;
        t.written = line.number(QStringLiteral("written"), &ok);
        t.ignoredColumns =
            line.has(QStringLiteral("ignored")) ? line.number(QStringLiteral("ignored"), &ok) : 0;
        // A missing table gets -1. Otherwise "read=10 stated=12" gives 12, and "read=10" alone
        // gives 10, so that no difference shows.
        t.statedRows = !t.found                             ? -1
                       : line.has(QStringLiteral("stated")) ? line.number(QStringLiteral("stated"), &ok)
                                                            : t.read;
        ok = ok && line.keyword == QLatin1String("table") && t.table == AccessImport::tableNames().at(i);
        result.report.tables << t;
    }
    ok = ok && QFileInfo(newFile).isFile();
    if (ok) {
        result.ok = true;
        return result;
    }
    // Whatever the child left is no finished conversion the user was told
    // of: the new file did not exist before it started, so it goes too.
    for (const QString& name : AccessImport::temporaryFiles(newFile))
        QFile::remove(name);
    // A child that ended with its own error code is the one case where `newFile` is not touched
    // here.
    if (!r.finished || r.exitCode == 0)
        QFile::remove(newFile);
    // The loop may have stored some tables before a line failed; a failed outcome carries none of
    // them.
    result.report = {};
    if (r.finished && r.exitCode == 0)
        result.message =
            tr("导入程序的回答无法识别，旧数据库文件 %1 未能导入。").arg(QDir::toNativeSeparators(oldFile));
    else
        result.message = failureText(r, oldFile);
    result.message += QLatin1Char('\n') + nothingChanged;
    return result;
}
