/*
 * Converts an old database in stages that must keep their order. A fresh database is created under
 * a temporary name, all wanted tables are read from the source into memory, and their rows then
 * replace the delivered ones in one transaction. Row counts and the file's integrity are checked
 * after the commit, and the rename to the target comes last. A failure along the way removes the
 * temporary files and reaches the caller as an exception; success returns a report that can be
 * turned into text for the user.
 */
#include "data/accessimport.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/delivereddatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTime>
#include <array>
#include <charconv>

namespace
{
// The context name is the key translations are looked up by, so it must match the one in the
// translation files. Without a translation the text comes back as written.
QString tr(const char* text)
{
    return QCoreApplication::translate("AccessImport", text);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What the user knows each table as.
QString meaning(const QString& table)
{
    if (table == QLatin1String("back"))
        return tr("打印队列");
    if (table == QLatin1String("hwxx"))
        return tr("商品资料");
    if (table == QLatin1String("sz"))
        return tr("标签字段顺序");
    if (table == QLatin1String("bqsz"))
        return tr("标签位置");
    // Stands for bbsz, the one name left in tableNames(). A table added there needs its own case,
    // or it is reported under this name.
    return tr("打印设置");
}

// The shortest decimal text that reads back as the same number, in the
// number's own precision: a single-precision 0.1 is "0.1", not the
// 0.100000001490116 of its double.
template <typename Number> QString shortest(Number value)
{
    // to_chars ignores the locale and writes no end mark, so the length comes from the returned
    // pointer. 64 characters are ample for the shortest form of a double.
    std::array<char, 64> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return QString::fromLatin1(digits.data(), int(end - digits.data()));
}

// An old value as a text column shows it: the old program turned every
// value into text as Windows does, so a number shows as its digits, yes/no
// as True or False, and a date in the Chinese short form (2003-5-1), with
// the time only where there is one.
QString textOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        // Qt's SQL drivers store a null QString as NULL; the empty literal keeps an empty text
        // apart from a missing value.
        return value.toString().isNull() ? QStringLiteral("") : value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Float:
        return shortest(value.toFloat());
    case QMetaType::Double:
        return shortest(value.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        const bool noTime = when.time() == QTime(0, 0);
        // Day zero of Access dates marks a value that is only a time: 8:05 on that day shows as
        // "8:05:00", without the date.
        if (when.date() == QDate(1899, 12, 30) && !noTime)
            return when.time().toString(QStringLiteral("H:mm:ss"));
        return when.toString(noTime ? QStringLiteral("yyyy-M-d") : QStringLiteral("yyyy-M-d H:mm:ss"));
    }
    default:
        return value.toString();
    }
}

// An old value for a number column. Text stays as it was: the column's
// numeric affinity stores a number written as text as that number, and the
// program reads anything else as "not a number", as the old one did.
QVariant numberOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? -1 : 0); // Access stores Yes as -1
    case QMetaType::Float:
        // Widening the float directly would store 0.1 as 0.100000001490116; going through its
        // shortest text gives the double 0.1.
        return shortest(value.toFloat()).toDouble();
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value;
    default:
        return textOf(value);
    }
}

// One table on its way across, held in memory from reading until the report is made. When `found`
// is false, `old` stays empty and must not be written.
struct Incoming {
    QString table;
    QVector<bool> textColumns; // the new table's columns: text or number
    bool found = false;
    SourceTable old;
};

// The order by cid makes index c here the same column as index c in an old row, which the mapping
// by position relies on. A declared type that does not begin with TEXT counts as a number column.
QVector<bool> textColumns(Connection& db, const QString& table)
{
    QVector<bool> columns;
    QSqlQuery q = db.exec(QStringLiteral("select type from pragma_table_info(:t) order by cid"),
                          {{QStringLiteral(":t"), table}});
    while (q.next())
        columns << q.value(0).toString().startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive);
    return columns;
}

qint64 rowCount(Connection& db, const QString& table)
{
    // A table name cannot be bound as a parameter, so it goes into the statement itself; the names
    // come from tableNames(), not from the old file.
    QSqlQuery q = db.exec(QStringLiteral("select count(*) from \"%1\"").arg(table));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Replaces the table's rows and must run inside the caller's transaction: the delete comes first,
// and a bad row throws halfway through, so only a rollback brings the delivered rows back.
void write(Connection& db, const Incoming& in)
{
    const int columns = in.textColumns.size();
    QStringList names;
    for (int c = 0; c < columns; ++c)
        names << QStringLiteral(":c%1").arg(c);
    // Three columns give "values (:c0, :c1, :c2)", one placeholder for each column of the new
    // table.
    const QString insert =
        QStringLiteral("insert into \"%1\" values (%2)").arg(in.table, names.join(QStringLiteral(", ")));
    db.exec(QStringLiteral("delete from \"%1\"").arg(in.table));
    for (int r = 0; r < in.old.rows.size(); ++r) {
        const QVector<QVariant>& row = in.old.rows.at(r);
        if (row.size() < columns)
            throw ImportError(
                tr("旧数据库中表 %1 的第 %2 行只有 %3 个值。").arg(in.table).arg(r + 1).arg(row.size()));
        QVariantMap values;
        for (int c = 0; c < columns; ++c) {
            const QVariant& v = row.at(c);
            // Only columns that are brought across are tested, so binary data in a surplus old
            // column does no harm.
            if (v.typeId() == QMetaType::QByteArray)
                throw ImportError(
                    tr("旧数据库中表 %1 的第 %2 列（%3）存有二进制数据，无法作为文字或数字带过来。")
                        .arg(in.table)
                        .arg(c + 1)
                        .arg(in.old.columns.value(c)));
            // An invalid variant is the reader's Null and is stored as NULL, not as empty text.
            if (v.isValid())
                values.insert(names.at(c), in.textColumns.at(c) ? QVariant(textOf(v)) : numberOf(v));
            else
                values.insert(names.at(c), QVariant());
        }
        db.exec(insert, values);
    }
}

void removeTemporaries(const QString& target)
{
    for (const QString& name : AccessImport::temporaryFiles(target))
        QFile::remove(name);
}
} // namespace

const QStringList& AccessImport::tableNames()
{
    static const QStringList names{QStringLiteral("back"), QStringLiteral("hwxx"), QStringLiteral("sz"),
                                   QStringLiteral("bqsz"), QStringLiteral("bbsz")};
    return names;
}

// Returns the old file's own spelling, because AccessReader looks a table up by its exact name.
QString AccessImport::findTable(const QStringList& stored, const QString& table)
{
    for (const QString& name : stored)
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

QStringList AccessImport::temporaryFiles(const QString& target)
{
    // The database's own name must stay first, as run() takes it from there. For "new.db" it is
    // "new.db.importing".
    const QString temporary = target + QStringLiteral(".importing");
    return {temporary, temporary + QStringLiteral("-journal"), temporary + QStringLiteral(".partial"),
            temporary + QStringLiteral(".partial-journal")};
}

QStringList AccessImport::Report::missing() const
{
    QStringList names;
    for (const TableReport& t : tables)
        if (!t.found)
            names << t.table;
    return names;
}

QString AccessImport::Report::summary() const
{
    QStringList lines;
    for (const TableReport& t : tables) {
        QString line = t.found ? tr("%1（%2）：带过来 %3 行。").arg(meaning(t.table), t.table).arg(t.written)
                               : tr("%1（%2）：旧数据库中没有此表，保留程序自带的内容（%3 行）。")
                                     .arg(meaning(t.table), t.table)
                                     .arg(t.written);
        if (t.ignoredColumns > 0)
            line += tr("旧表多出的 %1 列没有带过来。").arg(t.ignoredColumns);
        // For example, the old file states 120 rows but only 118 could be read.
        if (t.countDiffers())
            line += tr("旧文件记下的行数却是 %1，旧文件可能已损坏。").arg(t.statedRows);
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

AccessImport::Report AccessImport::run(TableSource& source, const QString& target)
{
    const QString name = native(target);
    const QFileInfo info(target);
    // exists() follows a link and is false when its destination is gone, so isSymLink() is needed
    // to refuse a dangling link too.
    if (info.exists() || info.isSymLink())
        throw ImportError(tr("文件 %1 已存在，未作改动。").arg(name));

    // A conversion that was killed may have left its temporary files: they
    // carry our names beside the target and are nobody else's.
    removeTemporaries(target);
    const QString temporary = temporaryFiles(target).first();
    Report report;
    try {
        try {
            DeliveredDatabase::create(temporary);
        } catch (const DbError& e) {
            // Thrown inside the outer try, so its last handler still removes what creation left
            // behind.
            throw ImportError(tr("无法写入新数据库文件 %1：%2").arg(name, e.description()));
        }
        {
            // The inner block ends the connection and its queries before the file is renamed or
            // removed; Windows refuses both while a file is open.
            Connection db(temporary);
            const QStringList available = source.tables();
            QVector<Incoming> incoming;
            for (const QString& table : tableNames()) {
                Incoming in;
                in.table = table;
                in.textColumns = textColumns(db, table);
                const QString stored = findTable(available, table);
                in.found = !stored.isEmpty();
                if (in.found)
                    in.old = source.read(stored);
                const int needed = in.textColumns.size();
                // Surplus old columns are allowed, missing ones are not: with 8 needed, an old
                // table of 10 gives its first 8 and one of 7 stops the conversion.
                if (in.found && in.old.columns.size() < needed)
                    throw ImportError(tr("旧数据库中表 %1 只有 %2 列，应至少有 %3 列。")
                                          .arg(table)
                                          .arg(in.old.columns.size())
                                          .arg(needed));
                incoming << in;
            }

            // Reading is finished by now, so a source error cannot interrupt a half-written
            // database. One transaction covers all the tables.
            db.begin();
            try {
                for (const Incoming& in : incoming)
                    if (in.found)
                        write(db, in);
                db.commit();
            } catch (...) {
                db.rollback();
                throw;
            }

            for (const Incoming& in : incoming) {
                TableReport t;
                t.table = in.table;
                t.found = in.found;
                t.read = in.found ? in.old.rows.size() : 0;
                // Counted for a missing table as well, where it is the number of delivered rows.
                // Such a table has `read` at 0, so the comparison below leaves it out.
                t.written = int(rowCount(db, in.table));
                t.ignoredColumns = in.found ? in.old.columns.size() - in.textColumns.size() : 0;
                t.statedRows = in.found ? in.old.statedRows : -1;
                if (in.found && t.written != t.read)
                    throw ImportError(tr("表 %1 读出 %2 行，新数据库中却有 %3 行，未作改动。")
                                          .arg(in.table)
                                          .arg(t.read)
                                          .arg(t.written));
                report.tables << t;
            }
            // SQLite answers with the single row "ok" or with rows describing problems, so the
            // first row decides.
            QSqlQuery check = db.exec(QStringLiteral("pragma quick_check"));
            if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
                throw ImportError(tr("新数据库文件 %1 写入后检查未通过。").arg(name));
        }
        // QFile::rename does not overwrite, so a target that appeared since the check at the start
        // is kept and the conversion fails.
        if (!QFile::rename(temporary, target))
            throw ImportError(tr("无法把新数据库文件放到 %1（文件已存在或文件夹不可写）。").arg(name));
    } catch (const DbError& e) {
        // An exception thrown from this handler does not reach the one below, so it has to clean
        // up itself.
        removeTemporaries(target);
        throw ImportError(tr("写入新数据库文件 %1 时出错：%2").arg(name, e.description()));
    } catch (...) {
        removeTemporaries(target);
        throw;
    }
    return report;
}
