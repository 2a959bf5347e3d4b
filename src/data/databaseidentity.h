#pragma once

#include <QByteArray>
#include <QString>

class Connection;

// Each database file carries an identifier of its own, a random nonzero
// number kept as the file's user_version (offset 60 of its header), so that
// a journal left beside a file can be told to be that file's or not (see
// leftoverjournal.h). Files get it when they are made; a file made before
// files had one gets it once, at the program's start.
namespace DatabaseIdentity
{
// A new identifier: random, nonzero.
qint32 make();

// What the first page's header says (the first 100 bytes of the file, or
// of a journal's image of the first page).
struct Header {
    bool valid = false; // an SQLite 3 header
    int pageSize = 0;
    quint32 changeCounter = 0;
    qint32 identifier = 0;
    bool walMode = false;
};
Header readHeader(const QByteArray& firstPage);
Header readFileHeader(const QString& path);

// At start, with the file checked and writable: gives a file without an
// identifier its own, in a transaction that changes the first page alone,
// and the program's own tables (ensureOwnTables). Throws DbError.
void ensure(const QString& path);
// The tables the program keeps in the file beside the five it shares with
// older copies: the row identities (see rowids.h) and the count of changes
// to the products (see productchanges.h). A file that has them is not
// written. Throws DbError.
void ensureOwnTables(Connection& connection);
} // namespace DatabaseIdentity
