#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

// Journals left beside a database file. A transaction killed half-way
// leaves qtv.mdb-journal (or, in WAL mode, qtv.mdb-wal and qtv.mdb-shm)
// beside the file, and the engine applies it to whatever file next stands
// under that name at the first open: a journal of another file (the user
// has made a new database, or put a backup in place) then damages this
// one. These functions look before the engine does.
//
// Whose journal it is: a rollback journal holds the old images of the pages
// its transaction changed, after a header that gives the page size and the
// file's size in pages before the transaction. The program's transactions
// change the first page first (see Connection::begin), and that page's
// header carries the file's identifier (user_version, given to each file
// when it is made, see databaseidentity.h) and its change counter, which
// every commit raises by one. A journal is this file's when its first page
// image has the file's identifier and a change counter that the file holds,
// or holds plus one (the commit had written the first page). A journal
// without a first page image comes from a transaction that neither grew nor
// shrank its file: it can be this file's only when the page size and the
// file's size in pages agree, and is then left to the engine, which cannot
// be told more. A WAL file beside a file that is not in WAL mode (the
// program never uses it) is never the file's own.
namespace LeftoverJournal
{
struct Moved {
    QString from;
    QString to;
};

enum class Verdict {
    None,    // no journal, or one the engine ignores
    Own,     // this file's, or one that cannot be told apart from it
    Foreign, // not this file's
};
Verdict journalVerdict(const QString& database);

// Before the first connection at start: moves aside every journal or WAL
// file beside `database` that is not its own, under a name that says so
// ("qtv.mdb-journal.不属于本文件-20260314-093012"). The database file itself
// is not touched. Returns what was moved; a file that cannot be moved is
// reported through `failed`.
QVector<Moved> moveAsideForeign(const QString& database, QString* failed = nullptr,
                                const QDateTime& now = QDateTime::currentDateTime());

// Before a new file is made at `database` (where none is): every journal,
// WAL and shared-memory file left there is moved aside, since none can
// belong to a file that does not exist yet.
QVector<Moved> moveAsideAll(const QString& database, QString* failed = nullptr,
                            const QDateTime& now = QDateTime::currentDateTime());

// What the user is told at start about journals moved aside.
QString report(const QString& database, const QVector<Moved>& moved);
} // namespace LeftoverJournal
