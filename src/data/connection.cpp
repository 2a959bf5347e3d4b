#include "data/connection.h"

#include "data/dberror.h"
#include "data/sqlfunctions.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <sqlite3.h>

namespace
{
QString& overriddenFile()
{
    static QString path;
    return path;
}

DbError errorOf(const QSqlError& e)
{
    bool ok = false;
    int number = e.nativeErrorCode().toInt(&ok);
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return DbError(ok ? number : -1, text);
}

int& busyTimeoutMs()
{
    static int ms = 5000;
    return ms;
}
} // namespace

QString Database::defaultFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/qtv.mdb");
}

QString Database::file()
{
    return overriddenFile().isEmpty() ? defaultFile() : overriddenFile();
}

void Database::setFile(const QString& path)
{
    overriddenFile() = path;
}

Connection::Connection(const QString& file)
{
    static QAtomicInteger<quint64> counter;
    m_name = QStringLiteral("tagmill-%1").arg(++counter);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // mode=rw: a missing file is an error, never a fresh empty database.
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    m_db.setDatabaseName(url.toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs()));
    if (!m_db.open()) {
        DbError err = errorOf(m_db.lastError());
        DbError named(err.number(), QCoreApplication::translate("Connection", "无法打开数据库文件 %1：%2")
                                        .arg(QDir::toNativeSeparators(file), err.description()));
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw named;
    }
    QVariant handle = m_db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        SqlFunctions::registerAll(*static_cast<sqlite3* const*>(handle.data()));
}

void Connection::setBusyTimeout(int milliseconds)
{
    busyTimeoutMs() = milliseconds;
}

int Connection::busyTimeout()
{
    return busyTimeoutMs();
}

Connection::~Connection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QString Connection::translate(const QString& sql)
{
    static const QRegularExpression leftCall(QStringLiteral(R"((?<![\w"$])left(?=\s*\())"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    out.replace(leftCall, QStringLiteral("\"left\""));
    return out;
}

QSqlQuery Connection::exec(const QString& sql, const QVariantMap& params)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(translate(sql)))
        throw errorOf(q.lastError());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec())
        throw errorOf(q.lastError());
    return q;
}

void Connection::begin()
{
    if (!m_db.transaction())
        throw errorOf(m_db.lastError());
}

void Connection::commit()
{
    if (!m_db.commit())
        throw errorOf(m_db.lastError());
}

void Connection::rollback()
{
    m_db.rollback();
}
