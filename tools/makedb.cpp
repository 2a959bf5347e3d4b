// tagmill-makedb [--if-missing] [--samples] FILE
// Writes the database file as the program is delivered.
#include "data/dberror.h"
#include "data/delivereddatabase.h"
#include "data/leftoverjournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace
{
// Creates a new database file from the command line. The options are taken out of the argument
// list first, so that a single file name must remain. Old journals beside a missing file are then
// renamed aside, and only after that is the database created. Exit status is 0 for success or
// nothing to do, 1 for a failure and 2 for wrong usage.
const char* const Usage = "usage: tagmill-makedb [--if-missing] [--samples] FILE\n"
                          "\n"
                          "Makes FILE as Tagmill's database is delivered: the five tables, every box of\n"
                          "the sheet at its design place and the sheet settings. An existing FILE is\n"
                          "never changed. Journal files left where FILE is to stand (FILE-journal,\n"
                          "FILE-wal, FILE-shm) cannot belong to the new file and are renamed aside.\n"
                          "\n"
                          "  --if-missing  do nothing when FILE exists\n"
                          "  --samples     add a few sample products\n"
                          "  --help        show this text\n";

void say(const QString& text)
{
    std::fprintf(stderr, "tagmill-makedb: %s\n", qPrintable(text));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // removeAll also drops repeats, so options may stand on either side of the name: "--samples
    // a.mdb --if-missing" leaves just "a.mdb".
    const bool ifMissing = args.removeAll(QStringLiteral("--if-missing")) > 0;
    const bool samples = args.removeAll(QStringLiteral("--samples")) > 0;
    // A file is named as a path ("./-x" for one that starts with a dash):
    // anything else that starts with one is an option this tool lacks.
    if (args.size() != 1 || args.first().isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const QString path = args.first();
    if (ifMissing && QFileInfo::exists(path))
        return 0;
    // Journals beside an existing file may hold its own unfinished changes, so they are left
    // alone.
    if (!QFileInfo::exists(path)) {
        QString failed;
        for (const LeftoverJournal::Moved& m : LeftoverJournal::moveAsideAll(path, &failed))
            say(QStringLiteral("已把遗留的 %1 改名为 %2：它不可能属于新建的文件。")
                    .arg(QDir::toNativeSeparators(m.from), QDir::toNativeSeparators(m.to)));
        // Checked after the loop, so renames that did succeed are still reported. Stopping here
        // keeps a new database from being created beside a stale journal.
        if (!failed.isEmpty()) {
            say(QStringLiteral("无法把遗留的 %1 移开，未建立新文件。").arg(failed));
            return 1;
        }
    }
    try {
        DeliveredDatabase::create(path, samples);
    } catch (const DbError& e) {
        say(e.description());
        return 1;
    }
    return 0;
}
