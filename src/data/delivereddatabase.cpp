/*
 * Builds a new database file from the SQL resources and the sheet's design values, and gives it
 * its real name only when it is complete. The content goes in through a bare engine handle in one
 * transaction; after that handle is closed, a Connection opens the same file to add the program's
 * own tables. Only then is the file renamed. A failure on the way removes the partial file and
 * reaches the caller as an exception.
 */
#include "data/delivereddatabase.h"

#include "data/connection.h"
#include "data/databaseidentity.h"
#include "data/dberror.h"
#include "design/sheetdesign.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

// Resources of a static library are registered by hand.
static void initCoreResources()
{
    // The macro declares a function in the scope where it is used, so it must stay outside any
    // namespace, or the resource's registration is not found at link time.
    Q_INIT_RESOURCE(core);
}

namespace
{
QString resourceText(const QString& name)
{
    initCoreResources();
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(-1, QStringLiteral("missing resource %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

// Owns one engine connection and turns its failures into DbError. Copying is barred because two
// owners would close the same connection.
class Handle
{
public:
    explicit Handle(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            fail();
    }
    ~Handle() { sqlite3_close(m_db); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    void exec(const QString& sql)
    {
        // The engine runs all statements of the text in turn and stops at the first failure, so
        // whole scripts can be passed.
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail()
    {
        // Reads the connection's latest error, so it must be called before any other call on m_db.
        throw DbError(sqlite3_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

private:
    sqlite3* m_db = nullptr;
};

// The delivered content, in one transaction.
void fill(Handle& db, bool withSampleProducts)
{
    // When a statement fails, the exception skips the commit, and closing the handle rolls the
    // transaction back.
    db.exec(QStringLiteral("begin"));
    db.exec(QStringLiteral("pragma user_version = %1").arg(DatabaseIdentity::make()));
    db.exec(resourceText(QStringLiteral(":/db/schema.sql")));
    QString rows;
    for (int box = 1; box <= Sheet::BoxCount; ++box) {
        const Sheet::Rect r = Sheet::designBox(box);
        // The insert names no columns, so the order name, top, left must match the table in
        // schema.sql.
        rows += QStringLiteral("insert into bqsz values ('%1', %2, %3);\n")
                    .arg(Sheet::boxName(box))
                    .arg(r.top)
                    .arg(r.left);
    }
    db.exec(rows);
    db.exec(QStringLiteral("insert into bbsz values (%1, %2, %3, %4, %5)")
                .arg(Sheet::DeliveredTopMargin)
                .arg(Sheet::DeliveredBottomMargin)
                .arg(Sheet::DeliveredLeftMargin)
                .arg(Sheet::DeliveredRightMargin)
                .arg(Sheet::DeliveredFontSize));
    if (withSampleProducts)
        db.exec(resourceText(QStringLiteral(":/db/sample-products.sql")));
    db.exec(QStringLiteral("commit"));
}
} // namespace

void DeliveredDatabase::create(const QString& path, bool withSampleProducts)
{
    if (QFileInfo::exists(path))
        throw DbError(-1, QCoreApplication::translate("DeliveredDatabase", "文件 %1 已存在，未作改动。")
                              .arg(QDir::toNativeSeparators(path)));
    // Build beside the target and rename into place, so that no half-made
    // file ever stands under the real name.
    const QString partial = path + QStringLiteral(".partial");
    // A build killed half-way leaves its file and journal; both are ours.
    for (const QString& leftover : {partial, partial + QStringLiteral("-journal")})
        QFile::remove(leftover);
    try {
        {
            // The inner block closes the handle before Connection opens the same file.
            Handle db(partial);
            fill(db, withSampleProducts);
        }
        Connection connection(partial);
        DatabaseIdentity::ensureOwnTables(connection);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // QFile::rename does not replace an existing file, so one that appeared at the path during the
    // build is kept and the call fails.
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw DbError(-1, QCoreApplication::translate("DeliveredDatabase", "无法写入文件 %1。")
                              .arg(QDir::toNativeSeparators(path)));
    }
}
