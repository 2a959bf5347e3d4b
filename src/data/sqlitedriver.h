#pragma once

#include <QSqlDriver>

struct sqlite3;

// Qt SQL's driver for the program's SQLite file, straight over the SQLite
// library the program links. Qt's own SQLite driver is a plug-in, found and
// loaded when the first connection is made (a millisecond and a half of the
// start); this one is part of the program. It does what the program's
// statements need: prepared statements with named or positional
// placeholders, rows read forward, and the engine's own error numbers
// (extended) and messages.
class SqliteDriver : public QSqlDriver
{
public:
    // A statement waits up to `busyTimeoutMs` for another program's lock.
    explicit SqliteDriver(int busyTimeoutMs);
    ~SqliteDriver() override;

    // Opens the file named, as an SQLite URI where it is one ("file:...",
    // "?mode=rw" then opens an existing file only); never creates a file
    // otherwise. User, password, host, port and options are not used.
    bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
              const QString& options) override;
    void close() override;
    bool hasFeature(DriverFeature feature) const override;
    QSqlResult* createResult() const override;
    // The sqlite3* of the open file, as a QVariant of type "sqlite3*".
    QVariant handle() const override;

    sqlite3* connection() const { return m_db; }

private:
    int m_busyTimeoutMs;
    sqlite3* m_db = nullptr;
};
