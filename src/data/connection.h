#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// The one database file of the program. The program uses qtv.mdb in its own
// directory; tests point it elsewhere.
namespace Database
{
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

    // A write transaction (BEGIN IMMEDIATE), its commit and its rollback.
    void begin();
    void commit();
    void rollback();

    // Test hook, process-wide: how long a statement waits for another
    // program's lock (five seconds unless a test shortens it).
    static void setBusyTimeoutForTests(int milliseconds);
    static int busyTimeout();

private:
    QString m_name;
    QSqlDatabase m_db;
};
