// tagmill-import: brings an old Microsoft Access qtv.mdb (Jet 3 or Jet 4)
// across into a new Tagmill database file.
//
//   tagmill-import [--] OLD.mdb NEW.mdb    convert; NEW.mdb must not exist
//   tagmill-import --inspect [--] OLD.mdb  tell what OLD.mdb holds
//   tagmill-import --help
//
// OLD.mdb is only ever read. The five tables back, hwxx, sz, bqsz and bbsz
// are read by column position and written into a fresh copy of the
// delivered database; a table OLD.mdb lacks keeps the delivered content.
// NEW.mdb appears only when everything was written and checked.
//
// The program starts this tool as a child process (ImportProcess), so that
// a damaged file that crashes or hangs the reader ends only the child. What
// the tool says is therefore kept simple to read back:
//
// Standard output, one record per line: a keyword, then fields separated by
// single spaces, each "key=value" or a bare flag.
//   --inspect prints exactly one line, every table's rows counted by
//   reading them ("none" for a table the file lacks):
//     inspect format=jet3 codepage=936 back=3 hwxx=120 sz=1 bqsz=112 bbsz=1
//   format is jet3, jet4 or ace; codepage is the code page Jet 3 text is
//   read in (0 for the later formats, which store UCS-2).
//   A conversion prints one line per table, in the order back, hwxx, sz,
//   bqsz, bbsz, after NEW.mdb is in place:
//     table name=hwxx read=120 written=120
//     table name=sz missing written=0
//   "missing": the old file lacks the table and the new one keeps the
//   delivered rows; "ignored=N": the old table had N more columns than the
//   new one, which were not brought across; "stated=N": the old file keeps
//   a row count of N for the table, which differs from the rows read (a
//   stale count, or rows lost to damage).
// Standard error: on failure one line "tagmill-import: " and the reason, in
// Chinese. Nothing else: libmdb's own warnings (on some damaged files an
// endless stream of them, to both outputs) are sent nowhere.
// Exit status: 0 done, 1 failed (nothing was changed, no NEW.mdb), 2 wrong
// arguments. Any other end (a signal) means the reader crashed.
#include "data/accessimport.h"
#include "data/accessreader.h"
#include "data/dberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <new>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
const char Usage[] = "usage: tagmill-import [--] OLD.mdb NEW.mdb\n"
                     "       tagmill-import --inspect [--] OLD.mdb\n"
                     "Brings the tables of an old Access qtv.mdb across into a new Tagmill\n"
                     "database NEW.mdb (which must not exist), and prints the rows read and\n"
                     "written per table. --inspect prints what OLD.mdb holds and changes nothing.\n";

FILE* records = stdout;
FILE* messages = stderr;

// The tool's own lines go out through copies of standard output and error
// taken here; the two themselves then lead nowhere, for libmdb's warnings.
void silenceLibrary()
{
#ifdef Q_OS_UNIX
    const int out = dup(STDOUT_FILENO);
    const int err = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (out < 0 || err < 0 || nowhere < 0)
        return;
    records = fdopen(out, "w");
    messages = fdopen(err, "w");
    if (!records || !messages) {
        records = stdout;
        messages = stderr;
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    close(nowhere);
#endif
}

void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), records);
    std::fputc('\n', records);
    std::fflush(records);
}

int fail(const QString& message)
{
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(messages, "tagmill-import: %s\n", line.toUtf8().constData());
    std::fflush(messages);
    return 1;
}

QString formatName(AccessReader::Format format)
{
    switch (format) {
    case AccessReader::Format::Jet3:
        return QStringLiteral("jet3");
    case AccessReader::Format::Jet4:
        return QStringLiteral("jet4");
    default:
        return QStringLiteral("ace");
    }
}

int inspect(const QString& oldFile)
{
    AccessReader reader(oldFile);
    QString line = QStringLiteral("inspect format=%1 codepage=%2")
                       .arg(formatName(reader.format()))
                       .arg(reader.codePage());
    const QStringList stored = reader.tables();
    for (const QString& table : AccessImport::tableNames()) {
        const QString name = AccessImport::findTable(stored, table);
        line += QStringLiteral(" %1=%2").arg(table, name.isEmpty() ? QStringLiteral("none")
                                                                   : QString::number(reader.rowCount(name)));
    }
    say(line);
    return 0;
}

int convert(const QString& oldFile, const QString& newFile)
{
    // Refused before the old file is even read.
    if (QFileInfo::exists(newFile) || QFileInfo(newFile).isSymLink())
        return fail(QCoreApplication::translate("tagmill-import", "文件 %1 已存在，未作改动。")
                        .arg(QDir::toNativeSeparators(newFile)));
    AccessReader reader(oldFile);
    const AccessImport::Report report = AccessImport::run(reader, newFile);
    for (const AccessImport::TableReport& t : report.tables) {
        QString line = QStringLiteral("table name=%1").arg(t.table);
        line += t.found ? QStringLiteral(" read=%1").arg(t.read) : QStringLiteral(" missing");
        line += QStringLiteral(" written=%1").arg(t.written);
        if (t.ignoredColumns > 0)
            line += QStringLiteral(" ignored=%1").arg(t.ignoredColumns);
        if (t.countDiffers())
            line += QStringLiteral(" stated=%1").arg(t.statedRows);
        say(line);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool inspectOnly = false;
    bool optionsEnd = false;
    QStringList files;
    for (const QString& arg : app.arguments().mid(1)) {
        if (!optionsEnd && arg == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
            std::fputs(Usage, stdout);
            return 0;
        } else if (!optionsEnd && arg == QLatin1String("--inspect")) {
            inspectOnly = true;
        } else if (!optionsEnd && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            std::fputs(Usage, stderr);
            return 2;
        } else {
            files << arg;
        }
    }
    if (files.size() != (inspectOnly ? 1 : 2)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    silenceLibrary();
    try {
        return inspectOnly ? inspect(files.at(0)) : convert(files.at(0), files.at(1));
    } catch (const ImportError& e) {
        return fail(e.message());
    } catch (const DbError& e) {
        return fail(e.description());
    } catch (const std::bad_alloc&) {
        return fail(QCoreApplication::translate("tagmill-import", "内存不足，旧数据库文件未能读完。"));
    }
}
