#include "data/databaselocation.h"

#include "data/databasefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace
{
const QString FileName = QStringLiteral("qtv.mdb");
// The user's file the program has found or made in the user's folder.
const QString KnownKey = QStringLiteral("database/userFile");

QString tr(const char* text)
{
    return QCoreApplication::translate("DatabaseLocation", text);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void remember(QSettings& memory, const QString& file)
{
    if (memory.value(KnownKey).toString() == file)
        return;
    // Should this fail, a file lost later would be made afresh, with the
    // notice, rather than reported: not worth stopping the program for.
    memory.setValue(KnownKey, file);
    memory.sync();
}
} // namespace

DatabaseLocation::Folders DatabaseLocation::standardFolders()
{
    // The program's folder as the system spells it; none when its name cannot
    // be read, and then no file is looked for beside the program.
    const Database::Location own = Database::locate(Database::programFolder());
    const QDir program(own.file.isEmpty() ? QString() : QFileInfo(own.file).path());
    // The install puts the template at this path from the program's folder.
    return {program.path(), QDir::cleanPath(program.filePath(QStringLiteral(TAGMILL_TEMPLATE_FROM_PROGRAM))),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)};
}

DatabaseLocation::Choice DatabaseLocation::choose(const QString& givenFile, const Folders& folders)
{
    if (!givenFile.isEmpty())
        return {Place::Given, QFileInfo(givenFile).absoluteFilePath()};
    const QString beside = QDir(folders.program).filePath(FileName);
    const bool installed = !folders.templateFile.isEmpty() && QFileInfo::exists(folders.templateFile);
    if (QFileInfo::exists(beside) || !installed || folders.user.isEmpty())
        return {Place::BesideProgram, beside};
    return {Place::UserFolder, QDir(folders.user).filePath(FileName)};
}

DatabaseLocation::Prepared DatabaseLocation::prepare(const Choice& choice, const Folders& folders,
                                                     QSettings& memory)
{
    if (choice.place != Place::UserFolder)
        return {};
    if (QFileInfo::exists(choice.file)) {
        remember(memory, choice.file);
        return {};
    }
    // Found or made here before and gone since: the start-up check names
    // the missing file. Making it again would hide the loss of the data.
    if (memory.value(KnownKey).toString() == choice.file)
        return {};

    const QString folder = QFileInfo(choice.file).absolutePath();
    if (!QDir().mkpath(folder))
        return {false, tr("无法建立文件夹 %1，数据库文件无法放在那里。").arg(native(folder))};
    QFile source(folders.templateFile);
    if (!source.open(QIODevice::ReadOnly))
        return {false,
                tr("无法读取数据库模板 %1：%2").arg(native(folders.templateFile), source.errorString())};

    // Written under a passing name and renamed into place: no other copy of
    // the program sees half a file, and a file another copy made meanwhile
    // stays as it is (the rename never replaces one).
    QTemporaryFile copy(QDir(folder).filePath(QStringLiteral("qtv-XXXXXX.mdb")));
    const auto writeFailed = [&] {
        const QString why = copy.errorString();
        copy.remove();
        return Prepared{false, tr("无法建立数据库文件 %1：%2").arg(native(choice.file), why)};
    };
    if (!copy.open() || copy.write(source.readAll()) != source.size() || !copy.flush())
        return writeFailed();
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    copy.setAutoRemove(false);
    if (!copy.rename(choice.file)) {
        if (QFileInfo::exists(choice.file)) {
            copy.remove();
            remember(memory, choice.file);
            return {};
        }
        return writeFailed();
    }
    remember(memory, choice.file);
    return {true, {}};
}
