/*
 * Turns a DbError into the text a user reads, and lets a caller skip a step that fails in the
 * database. userText passes the row-changed refusal through as it is and asks userAdvice for a
 * sentence in all other cases. userAdvice settles which file is meant, reduces the error to an
 * engine number and has the sentence chosen by that number's kind. Some sentences also depend on
 * whether the file exists at that moment, so the same number can give different advice.
 */
#include "data/dberror.h"

#include "data/connection.h"
#include "data/databasefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace
{
QString tr(const char* text)
{
    return QCoreApplication::translate("DbError", text);
}

// The engine's number, also where only its text came through.
int engineNumber(const DbError& e)
{
    // A negative number names no engine failure, so the description is searched for the engine's
    // own message for each listed code, and the first match wins. Without a match the negative
    // number goes back: -1 & 0xff is 255, which no case in advice() takes.
    if (e.number() >= 0)
        return e.number();
    for (int code : {SQLITE_FULL, SQLITE_READONLY, SQLITE_BUSY, SQLITE_LOCKED, SQLITE_IOERR, SQLITE_CORRUPT,
                     SQLITE_NOTADB, SQLITE_CANTOPEN, SQLITE_PERM})
        if (e.description().contains(QLatin1String(sqlite3_errstr(code)), Qt::CaseInsensitive))
            return code;
    return e.number();
}

QString gone(const QString& name)
{
    return tr("数据库文件 %1 已不在原处：它在程序运行时被删除、改名或移走了，这次操作没有完成。\n"
              "请退出 Tagmill，把 qtv.mdb 放回程序所在的文件夹，再重新启动。")
        .arg(name);
}

// The sentence for the engine's common failures; empty for any other. The
// engine gives its extended numbers (SQLITE_READONLY_DBMOVED is 1032); the
// low byte is the failure's kind.
QString advice(int number, const QString& path)
{
    const QFileInfo info(path);
    const QString name = QDir::toNativeSeparators(info.absoluteFilePath());
    // 1032 is 4 * 256 + 8 and so lands at SQLITE_READONLY (8). The data layer's own numbers pass
    // through here too: 3021 leaves 205, which falls to the default. A new number of that kind
    // must not leave a low byte used below.
    switch (number & 0xff) {
    case SQLITE_FULL:
        return tr("磁盘已满：数据库文件 %1 所在的磁盘没有剩余空间，这次的内容没有保存。\n"
                  "请删除磁盘上不需要的文件、腾出空间后再做一次。")
            .arg(name);
    case SQLITE_READONLY:
        // Existence comes first: only when something still stands at the path can the user be told
        // that it was replaced or is read-only.
        if (!info.exists())
            return gone(name);
        if (number == SQLITE_READONLY_DBMOVED)
            return tr("数据库文件 %1 在程序运行时被移走或换成了另一个文件，这次的内容没有保存。\n"
                      "请退出 Tagmill，确认 qtv.mdb 是要用的那个文件后再重新启动。")
                .arg(name);
        return tr("数据库文件 %1（或它所在的文件夹）是只读的，这次的内容没有保存。\n"
                  "请取消该文件的只读属性，并让它所在的文件夹可以写入，然后重新启动 Tagmill。")
            .arg(name);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return tr("数据库文件 %1 正被另一个程序占用（例如另一个正在保存的 Tagmill），等了 %2 秒仍未让出，"
                  "这次操作没有完成。\n"
                  "请稍后再试；如果一直这样，请关闭其他打开这个文件的程序。")
            .arg(name)
            .arg(Connection::busyTimeout() / 1000.0);
    case SQLITE_IOERR:
        return tr("读写数据库文件 %1 时出错（磁盘、U 盘或网络故障），这次操作没有完成。\n"
                  "请检查磁盘或网络连接；文件在 U 盘或网络上时，请把它复制到本机硬盘上再用。")
            .arg(name);
    case SQLITE_CORRUPT:
        return tr("数据库文件 %1 已损坏。\n请退出 Tagmill，用 qtv.mdb 的备份替换它。").arg(name);
    case SQLITE_NOTADB:
        return tr("文件 %1 不是 Tagmill 的数据库，或已损坏得无法识别。\n"
                  "请退出 Tagmill，换用正确的 qtv.mdb 或它的备份。")
            .arg(name);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        // The length is tested before existence, so a path over the limit gets the advice to move
        // the folder even when no file is found there.
        if (Database::pathTooLong(path))
            return tr("数据库文件 %1 的路径太长（%2 字节，数据库引擎最多只能打开 %3 字节以内的路径）。\n"
                      "请把程序所在的文件夹移到路径短一些的地方（例如 D:\\Tagmill，或主文件夹下的 Tagmill），"
                      "然后重新启动。")
                .arg(name)
                .arg(Database::pathBytes(path))
                .arg(Database::maxPathBytes());
        if (!info.exists())
            return gone(name);
        return tr("无法打开数据库文件 %1：没有读写它的权限，或它所在的文件夹不能访问。\n"
                  "请检查该文件和文件夹的权限，然后重新启动 Tagmill。")
            .arg(name);
    default:
        return {};
    }
}
} // namespace

QString userAdvice(const DbError& error)
{
    // With no file from either source the sentence stays empty, and userText shows number and
    // description alone.
    const QString file = error.file().isEmpty() ? Database::file() : error.file();
    return file.isEmpty() ? QString() : advice(engineNumber(error), file);
}

QString userText(const DbError& error)
{
    // The program's own refusal says all there is to say.
    if (error.number() == DbErrorNumber::RowChanged)
        return error.description();
    const QString sentence = userAdvice(error);
    if (sentence.isEmpty())
        return QStringLiteral("错误 %1：\n\n%2").arg(error.number()).arg(error.description());
    return sentence + QStringLiteral("\n\n（错误 %1：%2）").arg(error.number()).arg(error.description());
}

bool skipOnDbError(const std::function<void()>& step)
{
    // Only DbError is caught; any other exception reaches the caller. What the step did before it
    // failed is not undone here.
    try {
        step();
        return true;
    } catch (const DbError& e) {
        qWarning().noquote()
            << QStringLiteral("skipped after database error %1: %2").arg(e.number()).arg(e.description());
        return false;
    }
}
