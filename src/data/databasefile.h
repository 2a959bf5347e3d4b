#pragma once

#include <QByteArray>
#include <QString>

// Where the program's database file is, and whether a path names it.
namespace Database
{
// The program's folder as the system spells it: the bytes of its path, empty
// when the system does not say.
QByteArray programFolder();

// The database file qtv.mdb in the program's folder, given that folder as
// the system spells it. A folder whose name does not read in the system's
// encoding (a Chinese Windows archive's GBK names unpacked on a UTF-8
// system), or no folder at all, gives no file and the reason: the program
// never looks for its database anywhere else.
struct Location {
    QString file;
    QString problem; // for the user, in Chinese; empty when the file is known
};
Location locate(const QByteArray& folder);

// The longest path, in the system's bytes, at which the engine opens a file:
// the name of the file's journal, eight bytes longer, must fit too.
int maxPathBytes();
// The path's length in the system's bytes, as the engine counts it.
int pathBytes(const QString& path);
bool pathTooLong(const QString& path);

// True when both paths name one file on disk, by whatever names, links or
// hard links: the files are compared, not the texts, and a path is followed
// as the system follows it when the file is opened. A path to no file names
// no file.
bool sameFile(const QString& a, const QString& b);
} // namespace Database
