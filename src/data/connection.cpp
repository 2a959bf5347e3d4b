#include "data/connection.h"

#include "data/databasefile.h"
#include "data/dberror.h"
#include "data/sqlitedriver.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <sqlite3.h>

namespace
{
QString& overriddenFile()
{
    static QString path;
    return path;
}

DbError errorOf(const QSqlError& e, sqlite3* handle, const QString& file)
{
    bool ok = false;
    int number = e.nativeErrorCode().toInt(&ok);
    // Where the driver gives no number the engine still has it.
    if ((!ok || number < 0) && handle) {
        number = sqlite3_errcode(handle);
        ok = number != SQLITE_OK;
    }
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return DbError(ok ? number : -1, text, file);
}

// A text as SQLite reads it from UTF-16 keeps every character. SQLite takes
// any surrogate as the first half of a pair and the next character with it,
// so one without its partner would garble the text and lose the character
// after it: such a surrogate is no character and is bound as U+FFFD. And it
// takes a leading U+FEFF or U+FFFE as a byte-order mark, dropping the first
// and reading the whole text in the wrong byte order after the second: a
// mark of our own in front is the one it takes instead.
QVariant bindable(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    // A text is never Null: the driver would bind a null QString as Null.
    // Null is the QVariant that holds nothing.
    QString text = value.toString();
    if (text.isNull())
        return QStringLiteral("");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            const QList<uint> characters = text.toUcs4();
            text = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                                     characters.size());
            break;
        }
    }
    if (text.startsWith(QChar(0xFEFF)) || text.startsWith(QChar(0xFFFE)))
        text.prepend(QChar(0xFEFF));
    return text;
}

int& busyTimeoutMs()
{
    static int ms = 5000;
    return ms;
}

std::shared_ptr<Connection>& keptConnection()
{
    static std::shared_ptr<Connection> kept;
    return kept;
}
} // namespace

QString Database::defaultFile()
{
    static const QString file = locate(programFolder()).file;
    return file;
}

QString Database::file()
{
    return overriddenFile().isEmpty() ? defaultFile() : overriddenFile();
}

void Database::setFile(const QString& path)
{
    overriddenFile() = path;
}

Connection::Connection(const QString& file) : m_file(file)
{
    static QAtomicInteger<quint64> counter;
    m_name = QStringLiteral("tagmill-%1").arg(++counter);
    m_db = QSqlDatabase::addDatabase(new SqliteDriver(busyTimeoutMs()), m_name);
    // mode=rw: a missing file is an error, never a fresh empty database.
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    m_db.setDatabaseName(url.toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
    if (!m_db.open()) {
        DbError err = errorOf(m_db.lastError(), nullptr, file);
        DbError named(err.number(),
                      QCoreApplication::translate("Connection", "无法打开数据库文件 %1：%2")
                          .arg(QDir::toNativeSeparators(file), err.description()),
                      file);
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw named;
    }
}

std::shared_ptr<Connection> Connection::shared(const QString& file)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return std::make_shared<Connection>(file);
    std::shared_ptr<Connection>& kept = keptConnection();
    if (kept && (kept->file() != file || kept->fileMoved()))
        kept.reset();
    if (!kept) {
        static const bool released = [] {
            qAddPostRoutine(&Connection::closeShared);
            return true;
        }();
        Q_UNUSED(released);
        kept = std::make_shared<Connection>(file);
    } else if (!kept->inTransaction()) {
        // A transaction begun by a statement of its own and left open would
        // keep the file locked against the other copies while the
        // connection is kept.
        if (sqlite3* handle = kept->handle(); handle && !sqlite3_get_autocommit(handle))
            kept->rollback();
    }
    return kept;
}

void Connection::closeShared()
{
    keptConnection().reset();
}

bool Connection::fileMoved() const
{
    sqlite3* handle = this->handle();
    int moved = 1;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return true;
    return moved != 0;
}

sqlite3* Connection::handle() const
{
    // Every connection's driver is the program's own.
    return static_cast<const SqliteDriver*>(m_db.driver())->connection();
}

void Connection::setBusyTimeoutForTests(int milliseconds)
{
    busyTimeoutMs() = milliseconds;
}

int Connection::busyTimeout()
{
    return busyTimeoutMs();
}

DbError Connection::engineFailure() const
{
    sqlite3* db = handle();
    return DbError(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), m_file);
}

qint64 Connection::dataVersion() const
{
    if (!m_dataVersion &&
        sqlite3_prepare_v2(handle(), "pragma data_version", -1, &m_dataVersion, nullptr) != SQLITE_OK)
        throw engineFailure();
    if (sqlite3_step(m_dataVersion) != SQLITE_ROW) {
        const DbError error = engineFailure();
        sqlite3_reset(m_dataVersion);
        throw error;
    }
    const qint64 version = sqlite3_column_int64(m_dataVersion, 0);
    sqlite3_reset(m_dataVersion);
    return version;
}

Connection::FileState Connection::fileState() const
{
    return {dataVersion(), sqlite3_total_changes64(handle())};
}

Connection::~Connection()
{
    // The engine closes no file with a statement of its own still open.
    sqlite3_finalize(m_dataVersion);
    if (m_inTransaction)
        rollback();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery Connection::exec(const QString& sql, const QVariantMap& params)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw failure(q.lastError());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(it.key(), bindable(it.value()));
    if (!q.exec())
        throw failure(q.lastError());
    return q;
}

DbError Connection::failure(const QSqlError& error) const
{
    return errorOf(error, handle(), m_file);
}

void Connection::begin()
{
    // The write lock is taken at the start: what the work reads then stays
    // as it is until the commit, whatever another copy of the program does.
    exec(QStringLiteral("begin immediate"));
    m_inTransaction = true;
    try {
        // The first page the transaction changes is the file's first page,
        // whose header carries the file's identifier: a journal left by a
        // killed transaction then always tells which file it belongs to.
        QSqlQuery version = exec(QStringLiteral("pragma user_version"));
        const qint64 identifier = version.next() ? version.value(0).toLongLong() : 0;
        version.finish();
        exec(QStringLiteral("pragma user_version = %1").arg(identifier));
    } catch (...) {
        rollback();
        throw;
    }
}

void Connection::commit()
{
    exec(QStringLiteral("commit"));
    m_inTransaction = false;
}

void Connection::rollback()
{
    m_inTransaction = false;
    try {
        exec(QStringLiteral("rollback"));
    } catch (const DbError&) {
        // No transaction was open any more: the engine has already undone it.
    }
}

void Connection::write(const std::function<void()>& work)
{
    if (m_inTransaction) {
        work();
        return;
    }
    begin();
    try {
        work();
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}
