/*
 * Gets the database file ready and decides whether the program can go on. The work is split in
 * two: one half examines the file and only collects its findings, the other reads them, talks to
 * the user and gives the verdict. The findings are read in the order they were gathered, because
 * an early stop leaves the later ones unset.
 */
#include "shell/startup.h"

#include "data/connection.h"
#include "data/databasecheck.h"
#include "data/databasefile.h"
#include "data/databaseidentity.h"
#include "data/dberror.h"
#include "data/importprocess.h"
#include "data/leftoverjournal.h"
#include "shell/accessconversion.h"
#include "shell/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

Startup::Readiness Startup::readyDatabase(const QString& file)
{
    Readiness found;
    found.file = file;
    // Before the engine's first open, which would apply any journal beside
    // the file to it.
    found.moved = LeftoverJournal::moveAsideForeign(file, &found.notMoved);
    // The structure is left unexamined here, so a caller must look at notMoved before it trusts
    // `structure`.
    if (!found.notMoved.isEmpty())
        return found;
    found.structure = DatabaseCheck::checkStructure(file);
    if (found.structure.ok()) {
        try {
            DatabaseIdentity::ensure(file);
        } catch (const DbError& e) {
            // Only a DbError becomes a finding; any other exception passes through to the caller.
            found.identityProblem = userText(e);
        }
    }
    return found;
}

bool Startup::openDatabase()
{
    // The program's database is in its own folder, and nowhere else.
    const QString path = Database::file();
    if (path.isEmpty()) {
        tell(Database::locate(Database::programFolder()).problem, true);
        return false;
    }
    return openDatabase(readyDatabase(path));
}

bool Startup::openDatabase(const Readiness& found)
{
    const QString& path = found.file;
    if (!found.notMoved.isEmpty()) {
        // Both texts go into one arg() call, so a "%2" inside the path itself is not taken for a
        // placeholder.
        tell(QCoreApplication::translate("Startup", "数据库文件 %1 旁边的日志文件 %2 不属于它，"
                                                    "却无法把它移开。为了不损坏数据库，程序不能启动。\n\n"
                                                    "请把 %2 移到别处，然后重新启动。")
                 .arg(QDir::toNativeSeparators(path), found.notMoved),
             true);
        return false;
    }
    if (!found.moved.isEmpty())
        tell(LeftoverJournal::report(path, found.moved), false);
    // An old Access database is offered for conversion, then readied anew.
    if (found.structure.problem == DatabaseCheck::Problem::JetDatabase) {
        if (AccessConversion::offer(path, ImportProcess()) != AccessConversion::Outcome::Converted)
            return false;
        const Readiness converted = readyDatabase(path);
        // A file that is still an Access database after conversion stops here. Without this test
        // the call below would offer the conversion again; with it, that call goes at most one
        // level deep.
        if (converted.structure.problem == DatabaseCheck::Problem::JetDatabase) {
            tell(converted.structure.message, true);
            return false;
        }
        return openDatabase(converted);
    }
    // A file the program cannot use is named with what is wrong.
    if (!found.structure.ok()) {
        tell(found.structure.message, true);
        return false;
    }
    if (found.identityProblem) {
        tell(*found.identityProblem, true);
        return false;
    }
    return true;
}

void Startup::tell(const QString& text, bool stops)
{
    // Written first, since the message box holds up this function until the user closes it.
    // `stops` only picks the kind of box: ending the program is left to the caller.
    std::fprintf(stderr, "tagmill: %s\n", qPrintable(text));
    if (stops)
        MessageBox::critical(nullptr, text);
    else
        MessageBox::information(nullptr, text);
}
