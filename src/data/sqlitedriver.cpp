/*
 * Carries Qt SQL queries to the SQLite C library: the driver opens and closes one connection, and
 * a result owns one compiled statement on it. Preparing compiles the text, running binds the
 * values and takes the first step, and each later fetch takes one more. The first row is therefore
 * already read when the run returns, and a flag holds it until it is asked for. Engine failures
 * become Qt errors, built before the statement or connection is let go, since the message lives on
 * the connection.
 */
#include "data/sqlitedriver.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <sqlite3.h>

// sqlite3 is an incomplete type here, and Qt needs to be told so before a pointer to it can travel
// in a QVariant, as handle() does.
Q_DECLARE_OPAQUE_POINTER(sqlite3*)
Q_DECLARE_METATYPE(sqlite3*)

namespace
{
QString tr(const char* text)
{
    return QCoreApplication::translate("SqliteDriver", text);
}

// The engine's error on the connection: its message and its extended number.
QSqlError engineError(sqlite3* db, const QString& what, QSqlError::ErrorType type, int code)
{
    // Without a connection there is no message to ask for, so the general text for the code stands
    // in.
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    return QSqlError(what, message, type, QString::number(code));
}

// The type a column is declared with, as Qt names it; text where none is.
QMetaType declaredType(const char* declared)
{
    // Lower case first, so "INTEGER" and "integer" match alike. An expression such as count(*) has
    // no declared type: SQLite gives a null pointer, which makes an empty array and ends up as
    // text.
    const QByteArray type = QByteArray(declared).toLower();
    if (type == "integer" || type == "int")
        return QMetaType::fromType<int>();
    // The prefix test takes in a precision, as in "numeric(10,2)"; the other names must match
    // whole.
    if (type == "double" || type == "float" || type == "real" || type.startsWith("numeric"))
        return QMetaType::fromType<double>();
    if (type == "blob")
        return QMetaType::fromType<QByteArray>();
    if (type == "boolean" || type == "bool")
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

class SqliteResult : public QSqlResult
{
public:
    // The handle is copied once, so a result belongs to the connection that was open when it was
    // made and does not follow the driver to a later one.
    explicit SqliteResult(const SqliteDriver* driver) : QSqlResult(driver), m_db(driver->connection()) {}
    ~SqliteResult() override { finalize(); }

protected:
    bool reset(const QString& query) override { return prepare(query) && exec(); }

    bool prepare(const QString& query) override
    {
        finalize();
        setSelect(false);
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        // The length is in bytes, two for each UTF-16 unit. Only the first statement in the text
        // is compiled, as the pointer to the rest is not asked for. Text that is blank or only a
        // comment succeeds with a null statement, which exec() then refuses.
        const int code = sqlite3_prepare16_v2(m_db, query.constData(), int(query.size() * sizeof(QChar)),
                                              &m_statement, nullptr);
        if (code != SQLITE_OK) {
            setLastError(
                engineError(m_db, tr("Unable to prepare statement"), QSqlError::StatementError, code));
            finalize();
            return false;
        }
        return true;
    }

    bool exec() override
    {
        setActive(false);
        setSelect(false);
        setAt(QSql::BeforeFirstRow);
        m_rowWaiting = false;
        if (!m_statement) {
            setLastError(QSqlError(tr("No statement to run"), QString(), QSqlError::StatementError));
            return false;
        }
        // SQLite refuses to bind to a statement that is part way through its rows, so the reset
        // comes first. Clearing the bindings keeps values of the previous run out of this one.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        const QVariantList values = boundValues();
        // hasFeature() does not offer named placeholders, so Qt has turned each ":key" into "?"
        // before prepare() sees it, and there is one bound value for each "?". Too few values
        // would otherwise run silently as NULL.
        if (values.size() != sqlite3_bind_parameter_count(m_statement)) {
            setLastError(QSqlError(tr("Parameter count mismatch"), QString(), QSqlError::StatementError));
            return false;
        }
        for (int i = 0; i < values.size(); ++i) {
            const int code = bind(i + 1, values.at(i));
            if (code != SQLITE_OK) {
                setLastError(
                    engineError(m_db, tr("Unable to bind parameters"), QSqlError::StatementError, code));
                return false;
            }
        }
        // This first step does the whole work of a plain insert or update; for a select it reads
        // row 0, which waits in the statement until fetchFirst() claims it.
        const int code = sqlite3_step(m_statement);
        if (code != SQLITE_ROW && code != SQLITE_DONE) {
            setLastError(
                engineError(m_db, tr("Unable to execute statement"), QSqlError::StatementError, code));
            sqlite3_reset(m_statement);
            return false;
        }
        // SQLite counts only inserts, updates and deletes here, so after a select this is still
        // the count of the last change on the connection.
        m_changes = sqlite3_changes(m_db);
        m_rowWaiting = code == SQLITE_ROW;
        if (!m_rowWaiting)
            sqlite3_reset(m_statement);
        // The column count belongs to the compiled statement, so the reset above does not alter
        // it. A select that finds no rows still counts as a select.
        setSelect(sqlite3_column_count(m_statement) > 0);
        setActive(true);
        return true;
    }

    // The rows are read forward once: the first was read by exec().
    bool fetch(int index) override
    {
        if (index == at())
            return true;
        if (index == 0 && at() == QSql::BeforeFirstRow)
            return fetchFirst();
        // Only the current row and the next can be reached: from row 2, asking for 3 steps on,
        // while 1 or 5 returns false and moves nothing.
        return index == at() + 1 && fetchNext();
    }

    bool fetchFirst() override
    {
        // No step is taken here, as that would skip the row exec() read. Clearing the flag hands
        // that row out once.
        if (at() != QSql::BeforeFirstRow || !m_rowWaiting)
            return false;
        m_rowWaiting = false;
        setAt(0);
        return true;
    }

    bool fetchNext() override
    {
        if (at() == QSql::BeforeFirstRow)
            return fetchFirst();
        // Both positions outside the rows are negative, so this also stops a call after the end,
        // where another step would start the statement again.
        if (!m_statement || at() < 0)
            return false;
        const int code = sqlite3_step(m_statement);
        if (code == SQLITE_ROW) {
            setAt(at() + 1);
            return true;
        }
        // A failed step ends the rows just as the last row does; only the error set here tells a
        // caller that the set was cut short.
        if (code != SQLITE_DONE)
            setLastError(engineError(m_db, tr("Unable to fetch row"), QSqlError::ConnectionError, code));
        sqlite3_reset(m_statement);
        setAt(QSql::AfterLastRow);
        return false;
    }

    bool fetchLast() override
    {
        // Read forward only, a row set has no last row to go back to.
        return false;
    }

    QVariant data(int column) override
    {
        if (!m_statement || at() < 0 || column < 0 || column >= sqlite3_column_count(m_statement))
            return QVariant();
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
            return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_statement, column)));
        }
        case SQLITE_NULL:
            // A null that still carries the column's type, the same type record() reports for it.
            return QVariant(declaredType(sqlite3_column_decltype(m_statement, column)));
        default: {
            const auto* text = static_cast<const QChar*>(sqlite3_column_text16(m_statement, column));
            // The size is asked for after the text, because fetching it as UTF-16 may convert it
            // and change its length. Bytes are halved to characters: 6 bytes are 3.
            return QString(text, sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
        }
        }
    }

    bool isNull(int column) override
    {
        return !m_statement || at() < 0 || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }

    int size() override { return -1; }
    int numRowsAffected() override { return m_changes; }
    QVariant lastInsertId() const override { return qlonglong(sqlite3_last_insert_rowid(m_db)); }

    QSqlRecord record() const override
    {
        QSqlRecord columns;
        if (!m_statement || !isSelect())
            return columns;
        for (int i = 0; i < sqlite3_column_count(m_statement); ++i) {
            const auto* name = static_cast<const QChar*>(sqlite3_column_name16(m_statement, i));
            columns.append(QSqlField(QString(name), declaredType(sqlite3_column_decltype(m_statement, i))));
        }
        return columns;
    }

    // finish(): the statement lets go of the file, and is kept to run again.
    void detachFromResultSet() override
    {
        if (m_statement)
            sqlite3_reset(m_statement);
        // The reset dropped the row exec() had read, so fetchFirst() must not hand it out any
        // more.
        m_rowWaiting = false;
    }

private:
    int bind(int index, const QVariant& value)
    {
        // Tested before the type, since a typed null, such as data() returns, would convert to 0
        // or an empty text and be stored as that.
        if (value.isNull())
            return sqlite3_bind_null(m_statement, index);
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::UShort:
            return sqlite3_bind_int64(m_statement, index, value.toLongLong());
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            return sqlite3_bind_int64(m_statement, index, sqlite3_int64(value.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(m_statement, index, value.toDouble());
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the local array is
            // gone before the statement runs. The text below is bound the same way.
            return sqlite3_bind_blob64(m_statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                       SQLITE_TRANSIENT);
        }
        default: {
            const QString text = value.toString();
            return sqlite3_bind_text16(m_statement, index, text.constData(), int(text.size() * sizeof(QChar)),
                                       SQLITE_TRANSIENT);
        }
        }
    }

    void finalize()
    {
        // Finalizing a null statement does nothing, so this can run repeatedly; clearing the
        // pointer keeps a second call from freeing the statement twice.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_rowWaiting = false;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    bool m_rowWaiting = false;
    int m_changes = 0;
};
} // namespace

SqliteDriver::SqliteDriver(int busyTimeoutMs) : m_busyTimeoutMs(busyTimeoutMs) {}

SqliteDriver::~SqliteDriver()
{
    close();
}

bool SqliteDriver::open(const QString& db, const QString&, const QString&, const QString&, int,
                        const QString&)
{
    close();
    const QByteArray name = db.toUtf8();
    const int code =
        sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (code != SQLITE_OK) {
        // Extended codes are not switched on yet, so the extended number is asked for by name.
        // SQLite usually gives a handle even when opening fails: it holds the message, and must
        // still be closed afterwards.
        setLastError(engineError(m_db, tr("Error opening database"), QSqlError::ConnectionError,
                                 m_db ? sqlite3_extended_errcode(m_db) : code));
        sqlite3_close(m_db);
        m_db = nullptr;
        setOpenError(true);
        return false;
    }
    // Both settings belong to the connection, not the file, so each open must make them again.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    setOpen(true);
    setOpenError(false);
    return true;
}

void SqliteDriver::close()
{
    if (!m_db)
        return;
    // Statements still open end with their queries; the file is let go
    // once the last of them is finalized.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    setOpen(false);
    setOpenError(false);
}

bool SqliteDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case PreparedQueries:
    case PositionalPlaceholders:
    case Unicode:
    case BLOB:
    case LastInsertId:
    case SimpleLocking:
    case LowPrecisionNumbers:
        return true;
    default:
        return false;
    }
}

QSqlResult* SqliteDriver::createResult() const
{
    return new SqliteResult(this);
}

QVariant SqliteDriver::handle() const
{
    return QVariant::fromValue(m_db);
}
