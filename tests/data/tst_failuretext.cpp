#include "data/connection.h"
#include "data/databasefile.h"
#include "data/dberror.h"
#include "data/sqlitedriver.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QUrl>
#include <QtTest>
#include <sqlite3.h>

// The engine's common failures reach the user as a sentence in Chinese that
// names the file and says what to do, followed by the engine's number and
// text for support. Each failure here is the engine's own, brought about on
// a real file, but for a disk's read or write error, which is given as the
// engine words it.
class TestFailureText : public QObject
{
    Q_OBJECT
private slots:
    void engineFailures_data();
    void engineFailures();
};

namespace
{
// Brings about one failure on the database at `path` and returns it.
DbError failure(const QString& kind, TestDatabase& db)
{
    const QString path = db.path();
    try {
        if (kind == "full") {
            Connection c(path);
            c.exec(QStringLiteral("pragma max_page_count = 12"));
            c.write([&c] {
                for (int i = 0; i < 2000; ++i)
                    c.exec(QStringLiteral("insert into hwxx values ('x', :n, '', '', '')"),
                           {{QStringLiteral(":n"), QString(200, QChar(0x5F53))}});
            });
        } else if (kind == "removed" || kind == "moved") {
            // A window's rows keep their connection open while the user
            // works; meanwhile the file goes.
            Connection c(path);
            c.exec(QStringLiteral("select count(*) from hwxx")).next();
            if (kind == "removed")
                QFile::remove(path);
            else
                QFile::rename(path, db.folder() + QStringLiteral("/备份.mdb"));
            c.write([&c] { c.exec(QStringLiteral("insert into hwxx values ('x', '当归', '', '', '')")); });
        } else if (kind == "gone before open") {
            QFile::remove(path);
            Connection c(path);
        } else if (kind == "read-only") {
            // As the administrator the engine would write anyway: the file is
            // opened read-only, as it is for a user who may not write it.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            QSqlDatabase ro = QSqlDatabase::addDatabase(new SqliteDriver(1000), QStringLiteral("ro"));
            ro.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                               QStringLiteral("?mode=ro"));
            ro.open();
            QSqlQuery q(ro);
            q.exec(QStringLiteral("insert into hwxx values ('x', '当归', '', '', '')"));
            const QSqlError e = q.lastError();
            q = QSqlQuery();
            ro.close();
            ro = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("ro"));
            return DbError(e.nativeErrorCode().toInt(), e.databaseText(), path);
        } else if (kind == "busy") {
            Connection::setBusyTimeoutForTests(100);
            Connection holder(path);
            holder.exec(QStringLiteral("begin exclusive"));
            Connection c(path);
            c.exec(QStringLiteral("select count(*) from hwxx"));
        } else if (kind == "not a database") {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(QByteArray("合格证 not a database\n").repeated(200));
            f.close();
            Connection c(path);
            c.exec(QStringLiteral("select count(*) from hwxx"));
        } else if (kind == "damaged") {
            // The first page of the box positions overwritten.
            const qint64 page = db.scalar(QStringLiteral("pragma page_size")).toLongLong();
            const qint64 root =
                db.scalar(QStringLiteral("select rootpage from sqlite_master where name = 'bqsz'"))
                    .toLongLong();
            {
                QFile f(path);
                f.open(QIODevice::ReadWrite);
                f.seek((root - 1) * page);
                f.write(QByteArray(page, '\x5a'));
            }
            Connection c(path);
            c.exec(QStringLiteral("select * from bqsz order by 上端")).next();
            c.exec(QStringLiteral("pragma quick_check"));
            QSqlQuery q = c.exec(QStringLiteral("select count(*), sum(length(字段)) from bqsz"));
            q.next();
        } else if (kind == "path too long") {
            QString folder = db.folder();
            while (Database::pathBytes(folder) < Database::maxPathBytes())
                folder += QStringLiteral("/中药饮片合格证标签");
            QDir().mkpath(folder);
            QFile::copy(path, folder + QStringLiteral("/qtv.mdb"));
            Connection c(folder + QStringLiteral("/qtv.mdb"));
        } else if (kind == "refused by the file") {
            db.exec(QStringLiteral("create trigger refuse before insert on hwxx begin select raise(abort, "
                                   "'refused'); end"));
            Connection c(path);
            c.exec(QStringLiteral("insert into hwxx values ('x', '当归', '', '', '')"));
        } else if (kind == "number lost") {
            return DbError(-1, QStringLiteral("database or disk is full"), path);
        } else if (kind == "disk error") {
            return DbError(SQLITE_IOERR, QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR)), path);
        }
    } catch (const DbError& e) {
        return e;
    }
    return DbError(0, QStringLiteral("no failure"));
}
} // namespace

void TestFailureText::engineFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("number"); // the engine's
    QTest::addColumn<QString>("words");
    QTest::newRow("disk full") << "full" << SQLITE_FULL << "磁盘已满";
    QTest::newRow("file removed while running") << "removed" << SQLITE_READONLY << "已不在原处";
    QTest::newRow("file moved while running") << "moved" << SQLITE_READONLY << "已不在原处";
    QTest::newRow("file gone before an open") << "gone before open" << SQLITE_CANTOPEN << "已不在原处";
    QTest::newRow("read-only file") << "read-only" << SQLITE_READONLY << "只读";
    QTest::newRow("held by another program") << "busy" << SQLITE_BUSY << "正被另一个程序占用";
    QTest::newRow("not a database") << "not a database" << SQLITE_NOTADB << "不是 Tagmill 的数据库";
    QTest::newRow("damaged") << "damaged" << SQLITE_CORRUPT << "已损坏";
    QTest::newRow("path too long") << "path too long" << SQLITE_CANTOPEN << "路径太长";
    QTest::newRow("number lost on the way") << "number lost" << -1 << "磁盘已满";
    QTest::newRow("read or write error") << "disk error" << SQLITE_IOERR << "读写数据库文件";
    // No advice to give: the number and the text, as before.
    QTest::newRow("refused by a rule in the file") << "refused by the file" << SQLITE_CONSTRAINT << "";
}

void TestFailureText::engineFailures()
{
    QFETCH(QString, kind);
    QFETCH(int, number);
    QFETCH(QString, words);
    TestDatabase db;
    const int busyTimeout = Connection::busyTimeout();
    const DbError e = failure(kind, db);
    Connection::setBusyTimeoutForTests(busyTimeout);
    // The engine's extended number: its low byte is the kind.
    QCOMPARE(e.number() < 0 ? e.number() : e.number() & 0xff, number);

    const QString text = userText(e);
    QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::WriteOwner);
    if (words.isEmpty()) {
        QCOMPARE(text, QStringLiteral("错误 %1：\n\n%2").arg(e.number()).arg(e.description()));
        return;
    }
    QVERIFY2(text.contains(words), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("请")), qPrintable(text)); // what to do
    QVERIFY2(text.contains(QStringLiteral("qtv.mdb")), qPrintable(text));
    // The engine's number and text come after the words, for support.
    const QString support = QStringLiteral("错误 %1：%2").arg(e.number()).arg(e.description());
    QVERIFY2(text.endsWith(QStringLiteral("（") + support + QStringLiteral("）")), qPrintable(text));
    QVERIFY(text.indexOf(words) < text.indexOf(support));
}

QTEST_GUILESS_MAIN(TestFailureText)
#include "tst_failuretext.moc"
