#pragma once

#include "data/dberror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <functional>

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
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase& database() { return m_db; }
    // Runs one statement with named parameters (":t"); throws DbError.
    QSqlQuery exec(const QString& sql, const QVariantMap& params = {});

    QString file() const { return m_file; }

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

    QString m_name;
    QString m_file;
    QSqlDatabase m_db;
    bool m_inTransaction = false;
};
