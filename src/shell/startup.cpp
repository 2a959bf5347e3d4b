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

bool Startup::openDatabase()
{
    // The program's database is in its own folder, and nowhere else.
    const QString path = Database::file();
    if (path.isEmpty()) {
        tell(Database::locate(Database::programFolder()).problem, true);
        return false;
    }
    // Before the engine's first open, which would apply any journal beside
    // the file to it.
    QString notMoved;
    const QVector<LeftoverJournal::Moved> moved = LeftoverJournal::moveAsideForeign(path, &notMoved);
    if (!notMoved.isEmpty()) {
        tell(QCoreApplication::translate("Startup", "数据库文件 %1 旁边的日志文件 %2 不属于它，"
                                                    "却无法把它移开。为了不损坏数据库，程序不能启动。\n\n"
                                                    "请把 %2 移到别处，然后重新启动。")
                 .arg(QDir::toNativeSeparators(path), notMoved),
             true);
        return false;
    }
    if (!moved.isEmpty())
        tell(LeftoverJournal::report(path, moved), false);
    // An old Access database is offered for conversion, then looked at anew.
    DatabaseCheck::Result db = DatabaseCheck::checkStructure(path);
    if (db.problem == DatabaseCheck::Problem::JetDatabase) {
        if (AccessConversion::offer(path, ImportProcess()) != AccessConversion::Outcome::Converted)
            return false;
        db = DatabaseCheck::checkStructure(path);
    }
    // A file the program cannot use is named with what is wrong.
    if (!db.ok()) {
        tell(db.message, true);
        return false;
    }
    try {
        DatabaseIdentity::ensure(path);
    } catch (const DbError& e) {
        tell(userText(e), true);
        return false;
    }
    return true;
}

void Startup::tell(const QString& text, bool stops)
{
    std::fprintf(stderr, "tagmill: %s\n", qPrintable(text));
    if (stops)
        MessageBox::critical(nullptr, text);
    else
        MessageBox::information(nullptr, text);
}
