/*
 * Leads the user from an old database to a new one: inspect the file, ask, rename it to a free
 * name, then convert from that name back to the original path. The order matters, as no file is
 * renamed before a Yes, and the rename both keeps the old file and frees its path for the new one.
 * Each way out shows a closing message and returns the matching outcome.
 */
#include "shell/accessconversion.h"

#include "data/importprocess.h"
#include "shell/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
QString tr(const char* text)
{
    return QCoreApplication::translate("AccessConversion", text);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString formatName(const QString& format)
{
    if (format == QLatin1String("jet3"))
        return QStringLiteral("Microsoft Access 97（Jet 3）");
    if (format == QLatin1String("jet4"))
        return QStringLiteral("Microsoft Access 2000–2003（Jet 4）");
    return QStringLiteral("Microsoft Access");
}

// A negative count stands for a table that is absent, which the user sees told apart from an empty
// one with 0 rows.
QString count(int rows)
{
    return rows < 0 ? tr("无此表") : QString::number(rows);
}
} // namespace

QString AccessConversion::keptName(const QString& path, const QString& format)
{
    const QString base = path + (format == QLatin1String("jet3") ? QStringLiteral(".access97")
                                                                  : QStringLiteral(".access2000"));
    QString name = base;
    // exists() follows links and is false for a broken one, so isSymLink() is needed to count that
    // name as taken too. With qtv.mdb.access97 taken, the next try is qtv.mdb.access97.2.
    for (int n = 2; QFileInfo(name).exists() || QFileInfo(name).isSymLink(); ++n)
        name = base + QLatin1Char('.') + QString::number(n);
    return name;
}

AccessConversion::Outcome AccessConversion::offer(const QString& path, const ImportProcess& importer)
{
    const ImportProcess::Inspection found = importer.inspect(path);
    if (!found.ok) {
        MessageBox::critical(nullptr, found.message + tr("\n\n没有作任何改动。"));
        return Outcome::Failed;
    }
    const QString kept = keptName(path, found.format);
    // One arg() call fills all six places at once, so a %1 within a path is not mistaken for a
    // place to fill.
    const QString question =
        tr("数据库文件 %1 是 %2 格式的旧数据库，其中有：\n"
           "    商品资料 %3 条\n    待打印的标签 %4 个\n    标签位置 %5 个\n\n"
           "是否把它转换为 Tagmill 的数据库？\n"
           "原文件将改名为 %6 原样保留，不作任何改动。")
            .arg(native(path), formatName(found.format), count(found.rowsOf(QStringLiteral("hwxx"))),
                 count(found.rowsOf(QStringLiteral("back"))), count(found.rowsOf(QStringLiteral("bqsz"))),
                 QFileInfo(kept).fileName());
    if (!MessageBox::question(nullptr, question)) {
        MessageBox::information(nullptr, tr("没有转换，没有作任何改动。"));
        return Outcome::Declined;
    }

    // QFile::rename never overwrites: it fails if the kept name has been taken since it was
    // chosen.
    if (!QFile::rename(path, kept)) {
        MessageBox::critical(nullptr, tr("无法把 %1 改名为 %2，没有作任何改动。\n\n"
                                         "请确认程序所在的文件夹可以写入。")
                                          .arg(native(path), native(kept)));
        return Outcome::Failed;
    }
    const ImportProcess::Outcome converted = importer.convert(kept, path);
    if (!converted.ok) {
        // The conversion leaves no new file: the old one goes back.
        const bool restored = !QFileInfo::exists(path) && QFile::rename(kept, path);
        // The message names the place where the old file now is: its own path, or the kept name
        // when it could not go back.
        MessageBox::critical(nullptr, converted.message +
                                          (restored ? tr("\n\n旧数据库 %1 没有改动。").arg(native(path))
                                                    : tr("\n\n旧数据库原样保存在 %1。").arg(native(kept))));
        return Outcome::Failed;
    }
    MessageBox::information(nullptr, tr("旧数据库已转换为 %1，原文件保存在 %2。\n\n%3")
                                         .arg(native(path), native(kept), converted.report.summary()));
    return Outcome::Converted;
}
