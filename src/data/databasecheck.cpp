#include "data/databasecheck.h"

#include "data/connection.h"
#include "data/databasefile.h"
#include "data/dberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <sqlite3.h>

namespace
{
QString tr(const char* text)
{
    return QCoreApplication::translate("DatabaseCheck", text);
}

using DatabaseCheck::Problem;
using DatabaseCheck::Result;

Result problem(Problem kind, const QString& message)
{
    return {kind, message};
}

// The columns each table must have, in place, for the windows to work: the
// program reads most of them by position and a few by name.
struct TableNeeds {
    const char* table;
    int columns;
    QStringList names; // names fixed at positions 0, 1, …; empty where free
};

const QList<TableNeeds>& needs()
{
    static const QList<TableNeeds> list{
        {"back", 9, {{}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("记录个数")}},
        {"hwxx",
         5,
         {QStringLiteral("商品编码"), QStringLiteral("品名"), QStringLiteral("产地"), QStringLiteral("规格"),
          QStringLiteral("检验员")}},
        {"sz", 8, {}},
        {"bqsz", 3, {QStringLiteral("字段")}},
        {"bbsz", 5, {}},
    };
    return list;
}

// Microsoft Access files carry "Standard Jet DB" (or "Standard ACE DB")
// at byte 4, and the engine version at byte 20.
QString accessFormat(const QByteArray& head)
{
    if (head.size() < 21)
        return {};
    const QByteArray tag = head.mid(4, 15);
    if (tag == "Standard Jet DB") {
        switch (head.at(20)) {
        case 0:
            return QStringLiteral("Microsoft Access 97（Jet 3）");
        case 1:
            return QStringLiteral("Microsoft Access 2000–2003（Jet 4）");
        default:
            return QStringLiteral("Microsoft Access（Jet）");
        }
    }
    if (tag == "Standard ACE DB")
        return QStringLiteral("Microsoft Access 2007 或更新版本（ACE）");
    return {};
}
// A file or folder without any write permission counts as read-only even
// for a user who could write it anyway (the administrator).
bool writable(const QFileInfo& info)
{
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}
} // namespace

namespace
{
// A failure of the engine while looking at the file, in the user's words.
Result engineProblem(const DbError& e, const QString& path, const QString& name)
{
    if (e.number() == SQLITE_NOTADB)
        return problem(Problem::NotADatabase,
                       tr("文件 %1 不是 Tagmill 的数据库（文件格式无法识别）。").arg(name));
    const QString advice = userAdvice(DbError(e.number(), e.description(), path));
    return problem(Problem::Damaged, advice.isEmpty()
                                         ? tr("数据库文件 %1 无法使用：%2").arg(name, e.description())
                                         : advice + QStringLiteral("\n\n（%1）").arg(e.description()));
}

QString shownName(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}
} // namespace

Result DatabaseCheck::check(const QString& path)
{
    const Result structure = checkStructure(path);
    return structure.ok() ? checkPages(path) : structure;
}

Result DatabaseCheck::checkPages(const QString& path)
{
    const QString name = shownName(path);
    try {
        Connection c(path);
        QSqlQuery quick = c.exec(QStringLiteral("pragma quick_check"));
        if (quick.next() && quick.value(0).toString() != QLatin1String("ok"))
            return problem(Problem::Damaged,
                           tr("数据库文件 %1 已损坏：%2").arg(name, quick.value(0).toString()));
    } catch (const DbError& e) {
        return engineProblem(e, path, name);
    }
    return {};
}

Result DatabaseCheck::checkStructure(const QString& path)
{
    const QString name = shownName(path);
    const QFileInfo info(path);
    // The engine cannot open such a path at all, not even to say the file is
    // missing.
    if (Database::pathTooLong(path))
        return problem(
            Problem::PathTooLong,
            tr("数据库文件 %1 的路径太长（%2 字节），数据库引擎最多只能打开 %3 字节以内的路径。\n\n"
               "请把程序所在的文件夹移到路径短一些的地方（例如 D:\\Tagmill，或主文件夹下的 Tagmill），"
               "然后重新启动。")
                .arg(name)
                .arg(Database::pathBytes(path))
                .arg(Database::maxPathBytes()));
    if (!info.exists())
        return problem(Problem::Missing,
                       tr("找不到数据库文件 %1。\n\n请把 qtv.mdb 放到程序所在的文件夹中。").arg(name));
    if (!info.isFile())
        return problem(Problem::NotAFile, tr("%1 不是一个文件，不能作为数据库使用。").arg(name));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return problem(Problem::ReadOnly, tr("无法读取数据库文件 %1：%2").arg(name, file.errorString()));
    const QByteArray head = file.read(100);
    file.close();

    const QString access = accessFormat(head);
    if (!access.isEmpty())
        return problem(Problem::JetDatabase,
                       tr("数据库文件 %1 是 %2 格式的数据库。\n\nTagmill 的 qtv.mdb 是 SQLite 3 格式，"
                          "不能直接使用 Access 格式的文件。请换用 Tagmill 自带的 qtv.mdb。")
                           .arg(name, access));
    if (!head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return problem(Problem::NotADatabase,
                       tr("文件 %1 不是 Tagmill 的数据库（文件格式无法识别）。").arg(name));

    if (!writable(info))
        return problem(Problem::ReadOnly, tr("数据库文件 %1 是只读的，无法保存数据。\n\n"
                                             "请取消该文件的只读属性。")
                                              .arg(name));
    if (!writable(QFileInfo(info.absolutePath())))
        return problem(Problem::ReadOnly, tr("数据库文件 %1 所在的文件夹不可写，无法保存数据。\n\n"
                                             "请让程序所在的文件夹可以写入。")
                                              .arg(name));

    try {
        const std::shared_ptr<Connection> kept = Connection::shared(path);
        Connection& c = *kept;
        // Taking the write lock for a moment shows whether another program
        // holds the file for longer than the busy timeout. The tables are
        // looked at under it: one lock for all, not one for each.
        try {
            c.exec(QStringLiteral("begin immediate"));
        } catch (const DbError& e) {
            if (e.number() == SQLITE_BUSY || e.number() == SQLITE_LOCKED)
                return problem(Problem::Locked,
                               tr("数据库文件 %1 正被另一个程序使用，请稍后再试。").arg(name));
            throw;
        }
        const struct Release {
            Connection& c;
            ~Release()
            {
                try {
                    c.exec(QStringLiteral("rollback"));
                } catch (const DbError&) {
                    // The kept connection ends a transaction left open when
                    // it is next asked for.
                }
            }
        } release{c};
        for (const TableNeeds& t : needs()) {
            QSqlQuery q = c.exec(QStringLiteral("select name from pragma_table_info('%1') order by cid")
                                     .arg(QLatin1String(t.table)));
            QStringList columns;
            while (q.next())
                columns << q.value(0).toString();
            if (columns.isEmpty())
                return problem(Problem::MissingTable,
                               tr("数据库文件 %1 中缺少表 %2。").arg(name, QLatin1String(t.table)));
            for (int i = 0; i < t.columns; ++i) {
                const QString wanted = i < t.names.size() ? t.names.at(i) : QString();
                if (i >= columns.size() ||
                    (!wanted.isEmpty() && columns.at(i).compare(wanted, Qt::CaseInsensitive)))
                    return problem(
                        Problem::MissingColumn,
                        tr("数据库文件 %1 中表 %2 的第 %3 列%4缺失，该表应至少有 %5 列。")
                            .arg(name, QLatin1String(t.table))
                            .arg(i + 1)
                            .arg(wanted.isEmpty() ? QString() : QStringLiteral("（%1）").arg(wanted))
                            .arg(t.columns));
            }
        }
    } catch (const DbError& e) {
        return engineProblem(e, path, name);
    }
    return {};
}
