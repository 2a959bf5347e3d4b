/*
 * Damages a fresh database in one way per data row and checks that DatabaseCheck::check() names
 * the right problem, in wording a user can act on. The fault is applied to the file or its folder,
 * the check runs once, and the permissions are given back before anything is compared. A digest
 * taken before and after proves that the check itself alters nothing. A separate case holds a lock
 * from a second connection.
 */
#include "data/connection.h"
#include "data/databasecheck.h"
#include "support/testdatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using DatabaseCheck::Problem;

namespace
{
// A path that cannot be opened as a file gives an empty digest, so the missing file and the folder
// also compare equal before and after.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString jetFixture(const char* name)
{
    return QStringLiteral(TAGMILL_TEST_DATA_DIR "/jet/") + QLatin1String(name);
}
} // namespace

class TestDatabaseCheck : public QObject
{
    Q_OBJECT
private slots:
    void deliveredFileIsFine();
    void faults_data();
    void faults();
    void lockedByAnotherProgram();
};

void TestDatabaseCheck::deliveredFileIsFine()
{
    TestDatabase db;
    QVERIFY(DatabaseCheck::check(db.path()).ok());
}

void TestDatabaseCheck::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("wording");
    QTest::newRow("missing") << "missing" << int(Problem::Missing) << "找不到";
    QTest::newRow("read-only file") << "readonly" << int(Problem::ReadOnly) << "只读";
    QTest::newRow("read-only folder") << "readonlydir" << int(Problem::ReadOnly) << "文件夹不可写";
    QTest::newRow("random bytes") << "random" << int(Problem::NotADatabase) << "不是 Tagmill 的数据库";
    QTest::newRow("empty file") << "empty" << int(Problem::NotADatabase) << "不是 Tagmill 的数据库";
    QTest::newRow("Jet 3") << "jet3" << int(Problem::JetDatabase) << "Jet 3";
    QTest::newRow("Jet 4") << "jet4" << int(Problem::JetDatabase) << "Jet 4";
    QTest::newRow("table missing") << "notable" << int(Problem::MissingTable) << "bqsz";
    QTest::newRow("column missing") << "nocolumn" << int(Problem::MissingColumn) << "检验员";
    QTest::newRow("a folder") << "folder" << int(Problem::NotAFile) << "不是一个文件";
}

void TestDatabaseCheck::faults()
{
    QFETCH(QString, fault);
    QFETCH(int, expected);
    QFETCH(QString, wording);
    TestDatabase db;
    QString path = db.path();
    if (fault == "missing") {
        QFile::remove(path);
    } else if (fault == "readonly") {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    } else if (fault == "readonlydir") {
        // The file stays writable and its folder does not. SQLite puts its rollback journal beside
        // the database, so such a file cannot be saved to and counts as read-only.
        QFile::setPermissions(db.folder(), QFile::ReadOwner | QFile::ExeOwner);
    } else if (fault == "random" || fault == "empty") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bytes;
        // A fixed formula instead of real randomness, so each run sees the same bytes: i = 0 gives
        // 13, i = 1 gives 7932 % 251 = 151. For the empty file the loop is skipped and the
        // truncation alone makes the fault.
        if (fault == "random")
            for (int i = 0; i < 4096; ++i)
                bytes.append(char((i * 7919 + 13) % 251));
        f.write(bytes);
    } else if (fault == "jet3" || fault == "jet4") {
        QFile::remove(path);
        // QFile::copy() does not overwrite, which is why the database is removed first.
        QVERIFY(QFile::copy(jetFixture(fault == "jet3" ? "testV1997.mdb" : "adox_jet4.mdb"), path));
        // A copy takes over the permissions of its source. Owner write is set so that a read-only
        // fixture is not reported as ReadOnly instead.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    } else if (fault == "notable") {
        db.exec(QStringLiteral("drop table bqsz"));
    } else if (fault == "nocolumn") {
        db.exec(QStringLiteral("alter table hwxx drop column 检验员"));
    } else if (fault == "folder") {
        QFile::remove(path);
        QVERIFY(QDir().mkdir(path));
    }
    const QByteArray before = digest(path);
    const DatabaseCheck::Result r = DatabaseCheck::check(path);
    // Comes before the comparisons, because a failing one returns at once and would leave a folder
    // whose files cannot be deleted.
    QFile::setPermissions(db.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(int(r.problem), expected);
    QVERIFY2(r.message.contains(wording), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("qtv.mdb")), qPrintable(r.message));
    QCOMPARE(digest(path), before); // the check changes no file
    QCOMPARE(QFileInfo::exists(path), fault != "missing");
}

void TestDatabaseCheck::lockedByAnotherProgram()
{
    TestDatabase db;
    const int saved = Connection::busyTimeout();
    // The check waits this long for the lock before it gives up; 100 ms keeps the test short. The
    // earlier value is put back below for the cases that follow.
    Connection::setBusyTimeout(100);
    {
        Connection holder(db.path());
        // The exclusive transaction stays open during the check. It is rolled back and its
        // connection closed before the last check, which must find the file in order again.
        holder.exec(QStringLiteral("begin exclusive"));
        holder.exec(QStringLiteral("insert into sz (第1项) values ('x')"));
        const DatabaseCheck::Result r = DatabaseCheck::check(db.path());
        QCOMPARE(int(r.problem), int(Problem::Locked));
        QVERIFY(r.message.contains(QStringLiteral("另一个程序")));
        holder.exec(QStringLiteral("rollback"));
    }
    Connection::setBusyTimeout(saved);
    QVERIFY(DatabaseCheck::check(db.path()).ok());
}

QTEST_GUILESS_MAIN(TestDatabaseCheck)
#include "tst_databasecheck.moc"
