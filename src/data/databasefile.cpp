#include "data/databasefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
// File names as the system spells them: bytes in the locale's encoding on
// Unix, UTF-16 (carried here as UTF-8) on Windows.
QString decoded(const QByteArray& name)
{
#ifdef Q_OS_WIN
    return QString::fromUtf8(name);
#else
    return QFile::decodeName(name);
#endif
}

QByteArray encoded(const QString& name)
{
#ifdef Q_OS_WIN
    return name.toUtf8();
#else
    return QFile::encodeName(name);
#endif
}

QString tr(const char* text)
{
    return QCoreApplication::translate("Database", text);
}

const char* const JournalSuffix = "-journal";
} // namespace

QByteArray Database::programFolder()
{
#ifdef Q_OS_LINUX
    // Qt's own answer loses a folder whose name it cannot decode; the link
    // gives the bytes as they are.
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || n >= ssize_t(sizeof buffer))
        return {};
    const QByteArray exe(buffer, int(n));
    const int slash = exe.lastIndexOf('/');
    if (slash < 0)
        return {};
    return slash == 0 ? QByteArray("/") : exe.left(slash);
#else
    return encoded(QCoreApplication::applicationDirPath());
#endif
}

Database::Location Database::locate(const QByteArray& folder)
{
    const QString name = decoded(folder);
    // A name that reads in the system's encoding spells the same bytes again.
    if (folder.isEmpty() || name.isEmpty() || encoded(name) != folder) {
        const QString shown = name.isEmpty() ? tr("（系统没有给出它的名称）")
                                             : QStringLiteral("“%1”").arg(QDir::toNativeSeparators(name));
        return {QString(),
                tr("程序所在文件夹的名称无法识别：%1。\n\n"
                   "文件夹的名称里有本系统读不出的文字（常见于在中文 Windows 上打包、在这里解开的压缩文件）。"
                   "Tagmill 只在自己的文件夹里找数据库文件 qtv.mdb，所以现在无法启动。\n\n"
                   "请把程序所在的文件夹（连同它上面各级文件夹）改成能正常显示的名称，例如 Tagmill，"
                   "然后重新启动。")
                    .arg(shown)};
    }
    QString file = name;
    if (!file.endsWith(QLatin1Char('/')))
        file += QLatin1Char('/');
    return {file + QStringLiteral("qtv.mdb"), QString()};
}

int Database::maxPathBytes()
{
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return (vfs ? vfs->mxPathname : 512) - int(qstrlen(JournalSuffix));
}

int Database::pathBytes(const QString& path)
{
    return int(encoded(QFileInfo(path).absoluteFilePath()).size());
}

bool Database::pathTooLong(const QString& path)
{
    return pathBytes(path) > maxPathBytes();
}

bool Database::sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    // The paths exactly as the system follows them when the file is opened:
    // "link/../x" leaves through where the link points, whatever the text
    // looks like. Hard links and folders reached twice are one file.
    struct stat x;
    struct stat y;
    if (::stat(encoded(a).constData(), &x) != 0 || ::stat(encoded(b).constData(), &y) != 0)
        return false;
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
#else
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}
