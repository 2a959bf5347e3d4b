#pragma once

#include "data/dberror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The one database file of the program. The program uses qtv.mdb in its own
// directory (see databasefile.h); tests point it elsewhere.
namespace Database
{
// qtv.mdb in the program's folder; empty when that folder cannot be named.
QString defaultFile();
QString file();
void setFile(const QString& path);
} // namespace Database

// One open connection to the database file. The file must exist: it is
// opened read-write and never created. Every connection has a busy timeout.
class Connection
{
public:
    explicit Connection(const QString& file = Database::file());
    // The connection the main thread reads and writes `file` through: opened
    // once and kept, so that reading the queue or saving a label does not
    // open the file anew each time. It holds no lock between statements, so
    // another copy of the program sees and changes the file as before. When
    // the file at that path is no longer the one it has open (moved away,
    // or replaced by a backup), it is let go and the file opened anew. Any
    // other thread, and a program without an application object, gets a
    // connection of its own.
    static std::shared_ptr<Connection> shared(const QString& file = Database::file());
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase& database() { return m_db; }
    // The engine's own handle of the open file, for reading it directly.
    sqlite3* handle() const;
    // Runs one statement with named parameters (":t"); throws DbError.
    QSqlQuery exec(const QString& sql, const QVariantMap& params = {});

    QString file() const { return m_file; }
    // The engine's last failure on this connection.
    DbError engineFailure() const;

    // Where the file stands as this connection sees it. Two states differ
    // once a change has been committed to the file in between, by any
    // connection: another's moves the engine's data_version, this one's its
    // count of changed rows.
    struct FileState {
        qint64 dataVersion = -1;
        qint64 ownChanges = -1;
        bool operator==(const FileState& other) const
        {
            return dataVersion == other.dataVersion && ownChanges == other.ownChanges;
        }
    };
    // Throws DbError.
    FileState fileState() const;
    // The engine's data_version alone: it moves when another connection has
    // committed a change. Cheap enough for every keystroke: the statement is
    // prepared once, and reset at once so that no read transaction stays
    // open. Throws DbError.
    qint64 dataVersion() const;

    // Whether the file this connection has open has been moved or removed
    // from its path since it was opened; also when that cannot be told. One
    // stat of the path.
    bool fileMoved() const;

    // A write transaction (BEGIN IMMEDIATE), its commit and its rollback.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }
    // Runs `work` in a write transaction: the one already open on this
    // connection, or one of its own that is committed when the work ends and
    // rolled back when it throws.
    void write(const std::function<void()>& work);

    // Test hook, process-wide: how long a statement waits for another
    // program's lock (five seconds unless a test shortens it).
    static void setBusyTimeoutForTests(int milliseconds);
    static int busyTimeout();

private:
    DbError failure(const QSqlError& error) const;
    // Lets the kept connection go (row sets still reading through it keep
    // it until they end). Done when the application object ends.
    static void closeShared();

    QString m_name;
    QString m_file;
    QSqlDatabase m_db;
    bool m_inTransaction = false;
    mutable sqlite3_stmt* m_dataVersion = nullptr;
};
