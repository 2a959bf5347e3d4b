#include "data/connection.h"
#include "data/databasecheck.h"
#include "data/databasefile.h"
#include "data/databaseidentity.h"
#include "data/delivereddatabase.h"
#include "shell/startup.h"
#include "support/testdatabase.h"
#include "support/testprogram.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>

// What the program does before its first window: the database only in its
// own folder, journals that are not the file's own moved aside, paths the
// engine cannot open named, the file's identifier given once, and damage
// inside the file's pages ending the program.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void journalOfAnotherFile_data();
    void journalOfAnotherFile();
    void walBesideAFileNotInWalMode();
    void identifierGivenOnce();
    void folderNames_data();
    void folderNames();
    void pathLengthAtTheEnginesLimit_data();
    void pathLengthAtTheEnginesLimit();
    void makedbCommandLine_data();
    void makedbCommandLine();
    void damagedPagesStopTheStart_data();
    void damagedPagesStopTheStart();
};

namespace
{
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a file holds once the engine has opened it (and played any journal
// beside it): its own verdict on itself and a few counts.
QString contents(const QString& path)
{
    try {
        Connection c(path);
        QStringList said;
        for (const char* sql :
             {"pragma integrity_check", "select count(*) from back",
              "select count(*) from back where 第5项 = 'held'", "select count(*) from hwxx"}) {
            QSqlQuery q = c.exec(QString::fromUtf8(sql));
            said << (q.next() ? q.value(0).toString() : QStringLiteral("?"));
        }
        return said.join(QLatin1Char(' '));
    } catch (const DbError& e) {
        return e.description();
    }
}

// Kills a copy of the program in the middle of a large save into `path`,
// leaving its journal beside the file.
bool leaveJournal(const QString& path)
{
    QProcess child;
    child.start(QStringLiteral(TAGMILL_SAVE_CHILD), {path, QStringLiteral("hold")});
    if (!child.waitForStarted() || !child.waitForReadyRead(20000) || child.readLine().trimmed() != "holding")
        return false;
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(10000);
    return QFileInfo(path + QStringLiteral("-journal")).size() > 0;
}

QStringList asideIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.不属于本文件-*")}, QDir::Files);
}
} // namespace

void TestStartup::journalOfAnotherFile_data()
{
    QTest::addColumn<QString>("beside");
    QTest::addColumn<bool>("moved");
    QTest::newRow("a fresh file made in its place") << "fresh" << true;
    QTest::newRow("an older backup put in its place") << "backup" << true;
    QTest::newRow("its own file") << "own" << false;
}

// A copy of the program is killed half-way through a large save; its
// journal then stands beside a fresh file, an older backup of the same
// file, or its own file. At start the program moves a journal that is not
// the file's own aside and says so, and the file keeps what it held; its
// own file is mended from it, as the engine does.
void TestStartup::journalOfAnotherFile()
{
    QFETCH(QString, beside);
    QFETCH(bool, moved);
    TestDatabase db;
    MessageRecorder messages;
    QTemporaryDir elsewhere;
    QString target = db.path();
    if (beside == "backup") {
        target = elsewhere.filePath(QStringLiteral("qtv.mdb"));
        QVERIFY(QFile::copy(db.path(), target));
        db.queueLabels(1, QStringLiteral("在备份之后"));
    }
    QVERIFY(leaveJournal(db.path()));
    if (beside == "fresh") {
        target = elsewhere.filePath(QStringLiteral("qtv.mdb"));
        DeliveredDatabase::create(target, true);
        // Larger than the killed program's file.
        Connection c(target);
        c.write([&c] {
            for (int i = 0; i < 3000; ++i)
                c.exec(QStringLiteral("insert into hwxx values ('x', :n, '', '', '')"),
                       {{QStringLiteral(":n"), QStringLiteral("品%1").arg(i)}});
        });
    }
    if (target != db.path())
        QVERIFY(QFile::rename(db.path() + QStringLiteral("-journal"), target + QStringLiteral("-journal")));
    const QByteArray before = fileBytes(target);
    const QString folder = QFileInfo(target).path();

    // What the engine alone would make of it, on copies.
    QTemporaryDir control;
    const QString copy = control.filePath(QStringLiteral("qtv.mdb"));
    QVERIFY(QFile::copy(target, copy));
    QVERIFY(QFile::copy(target + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
    const QString engineAlone = contents(copy);

    Database::setFile(target);
    QVERIFY(Startup::openDatabase());
    QCOMPARE(QFileInfo::exists(target + QStringLiteral("-journal")), false);
    QCOMPARE(asideIn(folder).size(), moved ? 1 : 0);
    const QString now = contents(target);
    if (moved) {
        QCOMPARE(messages.texts().size(), 1);
        for (const QString& words :
             {QStringLiteral("不属于这个数据库文件"), QStringLiteral("qtv.mdb-journal"),
              asideIn(folder).first(), QStringLiteral("数据库文件本身没有改动")})
            QVERIFY2(messages.lastText().contains(words), qPrintable(messages.lastText()));
        QCOMPARE(fileBytes(target), before);
        QVERIFY2(now.startsWith(QStringLiteral("ok ")), qPrintable(now));
        QVERIFY2(now != engineAlone, qPrintable(QStringLiteral("the journal changes nothing: ") + now));
        // Moved whole, for whoever wants to look at it.
        const QString aside = folder + QLatin1Char('/') + asideIn(folder).first();
        QCOMPARE(fileBytes(aside).left(8), QByteArray::fromHex("d9d505f920a163d7"));
    } else {
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(now, engineAlone);
        QVERIFY2(now.startsWith(QStringLiteral("ok ")), qPrintable(now));
    }
    // No half-done save survives either way.
    QCOMPARE(now.section(QLatin1Char(' '), 2, 2), QStringLiteral("0"));
    Database::setFile(db.path());
}

// The program never puts its file in WAL mode: a WAL file beside it is
// another file's, and the engine would read that file's pages into it.
void TestStartup::walBesideAFileNotInWalMode()
{
    TestDatabase db;
    MessageRecorder messages;
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("qtv.mdb"));
    DeliveredDatabase::create(other);
    {
        Connection c(other);
        c.exec(QStringLiteral("pragma journal_mode = wal"));
        c.exec(QStringLiteral("insert into back (第1项) values ('别的文件')"));
        for (const char* suffix : {"-wal", "-shm"})
            QVERIFY(QFile::copy(other + QLatin1String(suffix), db.path() + QLatin1String(suffix)));
    }
    const QByteArray before = fileBytes(db.path());
    QVERIFY(Startup::openDatabase());
    QCOMPARE(asideIn(db.folder()).size(), 2);
    QVERIFY(!QFileInfo::exists(db.path() + QStringLiteral("-wal")));
    QVERIFY(messages.lastText().contains(QStringLiteral("qtv.mdb-wal")));
    QCOMPARE(fileBytes(db.path()), before);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from back")).toInt(), 0);
}

// Each new file has its own identifier; a file made before files had one
// gets one at its first start, with its row identities recorded and the
// count of changes to its products kept, and keeps it: later starts write
// nothing.
void TestStartup::identifierGivenOnce()
{
    TestDatabase db;
    MessageRecorder messages;
    TestDatabase other;
    const qint32 mine = DatabaseIdentity::readFileHeader(db.path()).identifier;
    QVERIFY(mine != 0);
    QVERIFY(mine != DatabaseIdentity::readFileHeader(other.path()).identifier);
    Database::setFile(db.path());

    db.exec(QStringLiteral("pragma user_version = 0"));
    db.exec(QStringLiteral("drop table tagmill_rowids"));
    db.exec(QStringLiteral("drop table tagmill_changes"));
    db.exec(QStringLiteral("drop trigger tagmill_hwxx_removed"));
    db.queueLabels(3);
    QVERIFY(Startup::openDatabase());
    const qint32 given = DatabaseIdentity::readFileHeader(db.path()).identifier;
    QVERIFY(given != 0);
    QCOMPARE(db.scalar(QStringLiteral("select last from tagmill_rowids where name = 'back'")).toInt(), 3);

    const QByteArray started = fileBytes(db.path());
    QVERIFY(Startup::openDatabase());
    QCOMPARE(fileBytes(db.path()), started);
    QCOMPARE(DatabaseIdentity::readFileHeader(db.path()).identifier, given);
    QVERIFY(messages.texts().isEmpty());

    db.exec(QStringLiteral("insert into hwxx values ('dg', '当归', '甘肃', '片', '张明')"));
    db.exec(QStringLiteral("delete from hwxx"));
    QCOMPARE(db.scalar(QStringLiteral("select mark from tagmill_changes where name = 'hwxx'")).toInt(), 2);
}

void TestStartup::folderNames_data()
{
    QTest::addColumn<QByteArray>("folder"); // as the system spells it
    QTest::addColumn<QString>("file");      // empty: the name cannot be read
    QTest::newRow("plain") << QByteArray("/opt/tagmill") << "/opt/tagmill/qtv.mdb";
    QTest::newRow("Chinese in UTF-8") << QString("/home/张明/合格证").toUtf8() << "/home/张明/合格证/qtv.mdb";
    QTest::newRow("the root folder") << QByteArray("/") << "/qtv.mdb";
    QTest::newRow("Chinese in GBK (当归)") << QByteArray("/home/\xb5\xb1\xb9\xe9") << "";
    QTest::newRow("one GBK folder among others") << QByteArray("/srv/\xba\xcf\xb8\xf1\xd6\xa4/bin") << "";
    QTest::newRow("no folder given") << QByteArray() << "";
}

// The program's folder as the system spells it: a name that does not read
// in the system's encoding is never replaced by another folder.
void TestStartup::folderNames()
{
    QFETCH(QByteArray, folder);
    QFETCH(QString, file);
    const Database::Location where = Database::locate(folder);
    QCOMPARE(where.file, file);
    QCOMPARE(where.problem.isEmpty(), !file.isEmpty());
    if (file.isEmpty()) {
        QVERIFY2(where.problem.contains(QStringLiteral("文件夹的名称无法识别")), qPrintable(where.problem));
        QVERIFY(where.problem.contains(QStringLiteral("改成能正常显示的名称")));
        QVERIFY(where.problem.contains(QStringLiteral("qtv.mdb")));
    }
}

void TestStartup::pathLengthAtTheEnginesLimit_data()
{
    QTest::addColumn<int>("over"); // bytes beyond the engine's limit
    QTest::newRow("at the limit") << 0;
    QTest::newRow("one byte over") << 1;
}

// A dozen nested Chinese folder names make a path the engine cannot open:
// the program says the path is too long and what to do, instead of
// "unable to open database file". At the limit it works.
void TestStartup::pathLengthAtTheEnginesLimit()
{
    QFETCH(int, over);
    MessageRecorder messages;
    QTemporaryDir dir;
    const int wanted = Database::maxPathBytes() + over;
    QString folder = dir.path();
    const QString name = QStringLiteral("中药饮片合格证标签"); // 27 bytes
    const int tail = int(QStringLiteral("/qtv.mdb").size());
    while (Database::pathBytes(folder) + 28 + 28 + tail <= wanted)
        folder += QLatin1Char('/') + name;
    folder += QLatin1Char('/') + QString(wanted - Database::pathBytes(folder) - tail - 1, QLatin1Char('x'));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/qtv.mdb");
    QCOMPARE(Database::pathBytes(path), wanted);
    QVERIFY(folder.count(name) >= 12);
    // Made at a short path and moved in: its journal's name must fit too.
    DeliveredDatabase::create(dir.filePath(QStringLiteral("made.mdb")));
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("made.mdb")), path));

    Database::setFile(path);
    const bool started = Startup::openDatabase();
    Database::setFile(QString());
    QCOMPARE(started, over == 0);
    QCOMPARE(int(DatabaseCheck::check(path).problem),
             int(over == 0 ? DatabaseCheck::Problem::None : DatabaseCheck::Problem::PathTooLong));
    if (over > 0) {
        QCOMPARE(messages.texts().size(), 1);
        for (const QString& words :
             {QStringLiteral("路径太长"), QString::number(wanted), QString::number(Database::maxPathBytes()),
              QStringLiteral("移到路径短一些")})
            QVERIFY2(messages.lastText().contains(words), qPrintable(messages.lastText()));
    } else {
        QVERIFY(messages.texts().isEmpty());
        Connection c(path);
        c.write([&c] { c.exec(QStringLiteral("insert into back (第1项) values ('当归')")); });
    }
}

void TestStartup::makedbCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE stands for the file to make
    QTest::addColumn<QStringList>("leftovers"); // beside FILE before the run
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("said"); // on standard error (or output, for --help)
    QTest::newRow("help") << QStringList{"--help"} << QStringList() << 0 << false << "usage: tagmill-makedb";
    QTest::newRow("help beside a file")
        << QStringList{"--help", "FILE"} << QStringList() << 0 << false << "usage: tagmill-makedb";
    QTest::newRow("an option it lacks") << QStringList{"--sample"} << QStringList() << 2 << false << "usage:";
    QTest::newRow("an empty name") << QStringList{""} << QStringList() << 2 << false << "usage:";
    QTest::newRow("plain") << QStringList{"FILE"} << QStringList() << 0 << true << "";
    QTest::newRow("journals left beside it") << QStringList{"FILE"} << QStringList{"-journal", "-wal", "-shm"}
                                             << 0 << true << "不可能属于新建的文件";
    QTest::newRow("journals beside an existing file, if missing")
        << QStringList{"--if-missing", "EXISTING"} << QStringList{"-journal"} << 0 << false << "";
}

// tagmill-makedb: --help only shows how to use it; a leftover journal can
// never belong to a file not made yet, and is moved aside with a word.
void TestStartup::makedbCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, leftovers);
    QFETCH(int, status);
    QFETCH(bool, made);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qtv.mdb"));
    const QString existing = dir.filePath(QStringLiteral("old.mdb"));
    DeliveredDatabase::create(existing);
    const QString target = arguments.contains(QStringLiteral("EXISTING")) ? existing : file;
    for (const QString& suffix : leftovers) {
        QFile f(target + suffix);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("leftover");
    }
    arguments.replaceInStrings(QStringLiteral("EXISTING"), existing);
    arguments.replaceInStrings(QStringLiteral("FILE"), file);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(QStringLiteral(TAGMILL_MAKEDB), arguments);
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), status);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    QVERIFY2(out.contains(said), qPrintable(out));
    QCOMPARE(QFileInfo::exists(file), made);
    if (made)
        QCOMPARE(int(DatabaseCheck::check(file).problem), int(DatabaseCheck::Problem::None));
    const QStringList after = QDir(dir.path()).entryList(QDir::Files);
    if (target == file && made) {
        QCOMPARE(asideIn(dir.path()).size(), leftovers.size());
        for (const QString& suffix : leftovers)
            QVERIFY2(out.contains(QStringLiteral("qtv.mdb") + suffix), qPrintable(out));
        QCOMPARE(after.size(), before.size() + 1);
    } else {
        // Nothing else made, moved or named after an option.
        QCOMPARE(after, before);
    }
}

void TestStartup::damagedPagesStopTheStart_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("sound file") << false;
    QTest::newRow("a damaged page") << true;
}

// The pages are read once the first window has been painted: a damaged one
// ends the program with the message, the windows hidden.
void TestStartup::damagedPagesStopTheStart()
{
    QFETCH(bool, damaged);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qtv.mdb"));
    DeliveredDatabase::create(file);
    int pageSize = 0;
    {
        Connection c(file);
        c.exec(QStringLiteral(
            "insert into sz values ('品名','产地','规格','数量','批号','检验员','生产日期','')"));
        c.exec(
            QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                           "insert into hwxx select 'dg' || i, '当归' || i, '甘肃', '片', '张明' from n"));
        QSqlQuery q = c.exec(QStringLiteral("pragma page_size"));
        QVERIFY(q.next());
        pageSize = q.value(0).toInt();
    }
    if (damaged) {
        // The last page holds products: the tables the start reads stay
        // whole.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() - pageSize));
        f.write(QByteArray(pageSize, char(0xA5)));
    }
    QVERIFY(DatabaseCheck::checkStructure(file).ok());

    const StartedProgram program = startProgram(QStringLiteral(TAGMILL_PROGRAM), file);
    const QString& out = program.out;
    const QString& err = program.err;
    QCOMPARE(program.exitCode, damaged ? 1 : 0);
    QCOMPARE(out.contains(QStringLiteral("window: frmMain")), !damaged);
    QCOMPARE(err.contains(QStringLiteral("已损坏")), damaged);
    QCOMPARE(DatabaseCheck::check(file).ok(), !damaged);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
