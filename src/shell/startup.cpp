#include "shell/startup.h"

#include "data/connection.h"
#include "data/databasecheck.h"
#include "data/databasefile.h"
#include "data/databaseidentity.h"
#include "data/dberror.h"
#include "data/leftoverjournal.h"
#include "shell/messagebox.h"

#include <QCoreApplication>
#include <QDir>

bool Startup::openDatabase()
{
    // The program's database is in its own folder, and nowhere else.
    const QString path = Database::file();
    if (path.isEmpty()) {
        MessageBox::critical(nullptr, Database::locate(Database::programFolder()).problem);
        return false;
    }
    // Before the engine's first open, which would apply any journal beside
    // the file to it.
    QString notMoved;
    const QVector<LeftoverJournal::Moved> moved = LeftoverJournal::moveAsideForeign(path, &notMoved);
    if (!notMoved.isEmpty()) {
        MessageBox::critical(nullptr, QCoreApplication::translate(
                                          "Startup", "数据库文件 %1 旁边的日志文件 %2 不属于它，"
                                                     "却无法把它移开。为了不损坏数据库，程序不能启动。\n\n"
                                                     "请把 %2 移到别处，然后重新启动。")
                                          .arg(QDir::toNativeSeparators(path), notMoved));
        return false;
    }
    if (!moved.isEmpty())
        MessageBox::information(nullptr, LeftoverJournal::report(path, moved));
    // A file the program cannot use is named with what is wrong.
    const DatabaseCheck::Result db = DatabaseCheck::check(path);
    if (!db.ok()) {
        MessageBox::critical(nullptr, db.message);
        return false;
    }
    try {
        DatabaseIdentity::ensure(path);
    } catch (const DbError& e) {
        MessageBox::fatal(nullptr, e);
        return false;
    }
    return true;
}
