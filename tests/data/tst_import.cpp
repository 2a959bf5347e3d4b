// Bringing an old Access database across: the converter over a source held
// in memory, the Jet reader on the fixture files, the tagmill-import tool
// end to end, and the child process that keeps a damaged file from taking
// the program down.
#include "data/accessimport.h"
#include "data/accessreader.h"
#include "data/connection.h"
#include "data/databasecheck.h"
#include "data/delivereddatabase.h"
#include "data/importprocess.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace
{
using Rows = QVector<QVector<QVariant>>;

// The folder macro has to be a string literal, since it is joined to "/jet/" while compiling.
// Tests read these files in place; a test that hands a file to something that may write works on a
// patchedCopy() instead.
QString fixture(const char* name)
{
    return QStringLiteral(TAGMILL_TEST_DATA_DIR "/jet/") + QLatin1String(name);
}

// SHA-256 over the whole file, taken before and after a run to show that not one byte changed. A
// file that can't be opened gives an empty array, which can't be mistaken for a digest of 32
// bytes.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Each row of a table of a SQLite file as its values' SQL literals, so Null
// (NULL), an empty text ('') and a number (1440.0) are told apart.
QStringList literals(const QString& file, const QString& table)
{
    // Two queries do the work: the first lists the columns in their declared order, the second
    // wraps each one in SQLite's quote() and reads the rows. A row of two texts and a Null comes
    // back as 'dg'|'当归'|NULL.
    Connection db(file);
    QSqlQuery columns = db.exec(QStringLiteral("select name from pragma_table_info(:t) order by cid"),
                                {{QStringLiteral(":t"), table}});
    QStringList quoted;
    while (columns.next())
        quoted << QStringLiteral("quote(\"%1\")").arg(columns.value(0).toString());
    // Ends the column query before the next statement runs on the same connection.
    columns.finish();
    // Ordering by rowid gives the rows a fixed order, so the tests can compare whole lists. Both
    // arguments go into one arg() call, so a percent sign in a column name isn't taken for a place
    // to fill.
    QSqlQuery q =
        db.exec(QStringLiteral("select %1 from \"%2\" order by rowid").arg(quoted.join(','), table));
    QStringList rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i).toString();
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

// Files that a conversion into `target` may leave in its folder.
QStringList leftovers(const QString& target)
{
    // The match is by the start of the name. For qtv.mdb it finds the file itself,
    // qtv.mdb.importing and a journal such as qtv.mdb-journal, but not old.mdb beside it. After a
    // success the list should hold the target alone, after a failure nothing.
    QStringList found;
    const QFileInfo info(target);
    for (const QString& name : info.dir().entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(info.fileName()))
            found << name;
    return found;
}

// A copy of a fixture with a few bytes changed; each change names the bytes
// it expects to find, so a different fixture fails loudly instead of
// testing something else.
struct Patch {
    // Counted from the start of the file, not from the start of a page.
    qint64 offset;
    QByteArray before;
    // Has the same length as `before` in the patches here: patchedCopy() checks before.size()
    // bytes but overwrites after.size() bytes.
    QByteArray after;
};

// Gives back `to`, or an empty string if the fixture can't be read, the expected bytes aren't
// there or the copy can't be written in full. Callers check for the empty string before going on.
// With no patches it makes a plain copy that a test may risk. The bytes are patched in memory, so
// a mismatch leaves no file behind.
QString patchedCopy(const char* name, const QVector<Patch>& patches, const QString& to)
{
    QFile in(fixture(name));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    for (const Patch& p : patches) {
        if (bytes.mid(p.offset, p.before.size()) != p.before)
            return {};
        // Overwrites in place without changing the length, so the offsets of later patches and the
        // page boundaries stay where they were.
        bytes.replace(p.offset, p.after.size(), p.after);
    }
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return to;
}

// testV1997.mdb's table Table1 renamed "back" in the catalog (the name
// field starts two bytes later and reads "back"): nine columns of text,
// byte, integer, long, double, date, currency and yes/no, two rows.
const QVector<Patch> Table1IsBack{{0x93b8, "\x1f", "\x21"}, {0x939b, "ble1", "back"}};
// Table3 (two columns, no rows) renamed "bbsz", which needs five columns.
const QVector<Patch> Table3IsBbsz{{0x9332, "\x1f", "\x21"}, {0x9315, "ble3", "bbsz"}};
// In Table1, the first row's column A becomes an empty text (B starts where
// A did and reads "ab"); the second row's columns B (text) and D (integer)
// become Null (their bits in the row's null mask cleared).
const QVector<Patch> EmptyAndNull{{0xfffb, "\x21", "\x20"}, {0xffd6, "\xff", "\xf5"}};
// Table1's definition keeps a row count of 3 instead of 2.
const QVector<Patch> StatedThree{{0xe80c, "\x02", "\x03"}};
// cn_hdr936.mdb with the header's code page put back to testV1997's 1252.
const QVector<Patch> Header1252{{0x3c, "\xd3\x41", "\x9f\x46"}};

// A source held in memory; reading one chosen table fails.
class FakeSource : public TableSource
{
public:
    // A statedRows of -1 stands for a source that keeps no row count. Adding a table again
    // replaces its columns and rows, which failureLeavesNoFile() uses to swap a good bbsz for a
    // bad one; the name is then listed twice in m_order.
    void add(const QString& table, int columns, const Rows& rows, int statedRows = -1)
    {
        SourceTable t;
        t.statedRows = statedRows;
        // The made-up names 列1, 列2 and so on tell nothing but the position, so the converter has
        // to go by position to fill the right columns.
        for (int c = 0; c < columns; ++c)
            t.columns << QStringLiteral("列%1").arg(c + 1);
        t.rows = rows;
        m_tables.insert(table, t);
        m_order << table;
    }
    void failOn(const QString& table) { m_failing = table; }
    QStringList tables() const override { return m_order; }
    // Throws for the table chosen by failOn(), in place of the reader meeting a bad page. A name
    // that was not added gives an empty SourceTable and no error.
    SourceTable read(const QString& table) override
    {
        if (table == m_failing)
            throw ImportError(QStringLiteral("第 7 页无法读取"));
        return m_tables.value(table);
    }

private:
    QMap<QString, SourceTable> m_tables;
    // Keeps the order of the add() calls, which the map, sorted by name, would lose.
    QStringList m_order;
    QString m_failing;
};

// The variants hold QStrings, so an empty value here is an empty text and not a Null. A column of
// another kind is appended by the caller, as the number in the ninth column of back is.
QVector<QVariant> texts(std::initializer_list<const char*> values)
{
    QVector<QVariant> row;
    for (const char* v : values)
        row << QString::fromUtf8(v);
    return row;
}

// All five tables, each with exactly its columns.
void addAllTables(FakeSource& source)
{
    source.add(QStringLiteral("back"), 9,
               {texts({"当归", "甘肃", "片", "1kg", "A1", "张明", "2026-1-1", ""}) << 1});
    source.add(QStringLiteral("hwxx"), 5, {texts({"dg", "当归", "甘肃", "片", "张明"})});
    source.add(QStringLiteral("sz"), 8,
               {texts({"品名", "产地", "规格", "数量", "批号", "检验员", "生产日期", ""})});
    source.add(QStringLiteral("bqsz"), 3, {{QStringLiteral("Label1"), 100, 200}});
    source.add(QStringLiteral("bbsz"), 5, {{1000, 1000, 680, 680, 10.5}});
}

struct ToolRun {
    // Stays -1 until runTool() has filled it in, so it can't pass for one of the tool's own codes:
    // 0 for success, 1 for a failed run, 2 for wrong arguments.
    int exitCode = -1;
    bool crashed = false;
    QStringList out;
    QString err;
};

// Runs the real tool and waits for it to end, with both output streams kept apart: the answer
// comes on the standard output, split into lines, and messages on the standard error.
ToolRun runTool(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(TAGMILL_IMPORT_TOOL), arguments);
    ToolRun r;
    // A tool that hangs is killed after a minute; the second wait lets the process end before its
    // status and output are read.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    // Dropping empty parts removes the piece after the last line break, so the list holds just the
    // lines printed.
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A stand-in for tagmill-import: a shell script.
QString script(const QTemporaryDir& dir, const QString& name, const QString& body)
{
    // Returns the path of the new script, or an empty string if it can't be written. The file
    // lives as long as the caller's temporary folder.
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n" + body.toUtf8() + "\n");
    f.close();
    // The script is started by its path like the real tool, so it needs the execute bit.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
} // namespace

// Qt Test runs the private slots in turn, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. The tests share no members: those that write make a
// temporary folder of their own, so they can be run singly or in another order.
class TestImport : public QObject
{
    Q_OBJECT
private slots:
    // The converter, over rows held in memory.
    void allFiveTablesByPosition();
    void missingTablesKeepDeliveredContent();
    void tooFewColumnsFails_data();
    void tooFewColumnsFails();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();
    void existingTargetIsRefused();

    // The Jet reader, on the fixture files.
    void readsJet3TablesAndCounts();
    void readsCodePage936_data();
    void readsCodePage936();
    void readsJet4WithoutTables();
    void tellsNullFromEmptyAndKeepsKinds();
    void refusesWhatIsNoAccessFile();

    // The tool, end to end.
    void toolConvertsAFixture();
    void toolBringsAJetTableAcross();
    void toolFailsWithAMessage();
    void toolArguments();

    // The child process.
    void childInspectsAndConverts();
    void childFailuresComeBackAsMessages_data();
    void childFailuresComeBackAsMessages();
    void childGetsItsLimits();
    void damagedFilesNeverTakeTheCallerDown();
};

// The rows mix kinds of value to pin down how each is worded in a text column: 0.1f becomes '0.1'
// and not the longer decimal of its float, true becomes 'True', and a date at midnight loses its
// time. The time on 30 December 1899, day zero of Access dates, becomes the time alone,
// '14:05:09'.
void TestImport::allFiveTablesByPosition()
{
    FakeSource source;
    // One column more than the table has: not brought across.
    source.add(QStringLiteral("back"), 10,
               {{QStringLiteral("当归"), QStringLiteral("甘肃"), QStringLiteral("片"), qlonglong(12), 1.5,
                 QVariant(), QStringLiteral(""), 0.1f, qlonglong(1), QStringLiteral("多余")},
                {QStringLiteral("黄芪"), true, false, -7, 1e20, QDateTime(QDate(2003, 5, 1), QTime(0, 0)),
                 QDateTime(QDate(2003, 5, 1), QTime(8, 30)), QDateTime(QDate(1899, 12, 30), QTime(14, 5, 9)),
                 QStringLiteral("2"), QVariant()}});
    // Access compares table names ignoring case.
    source.add(QStringLiteral("HWXX"), 5,
               {texts({"dg", "当归", "甘肃", "片", "张明"}),
                {qlonglong(123), QStringLiteral("黄芪"), 2.0, QVariant(), QStringLiteral("")}},
               5);
    source.add(QStringLiteral("sz"), 8,
               {texts({"品名", "产地", "规格", "数量", "批号", "检验员", "生产日期", ""})});
    // In a number column true is stored as -1.0, the number Access uses for it, while the text
    // columns of back get the word 'True'. The float 0.1f has to arrive as 0.1 here too.
    source.add(QStringLiteral("bqsz"), 3,
               {{QStringLiteral("Label1"), qlonglong(100), 200.5},
                {QStringLiteral("Label2"), QStringLiteral("567"), 10.25f},
                {QStringLiteral("Label3"), QVariant(), QStringLiteral("abc")},
                {QStringLiteral("Label4"), 0.1f, true}});
    // The same five columns filled from a double, two floats, an integer and a text: all have to
    // end as real numbers, so the text 680 reads back as 680.0.
    source.add(QStringLiteral("bbsz"), 5, {{1000.0, 720.5f, qlonglong(680), QStringLiteral("680"), 10.5f}});

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("qtv.mdb"));
    const AccessImport::Report report = AccessImport::run(source, target);

    // Numbers in text columns arrive as their text, in their own precision;
    // Null stays Null and an empty text stays empty.
    QCOMPARE(literals(target, "back"),
             QStringList({"'当归'|'甘肃'|'片'|'12'|'1.5'|NULL|''|'0.1'|1",
                          "'黄芪'|'True'|'False'|'-7'|'1e+20'|'2003-5-1'|'2003-5-1 8:30:00'|'14:05:09'|2"}));
    QCOMPARE(literals(target, "hwxx"),
             QStringList({"'dg'|'当归'|'甘肃'|'片'|'张明'", "'123'|'黄芪'|'2'|NULL|''"}));
    QCOMPARE(literals(target, "sz"),
             QStringList({"'品名'|'产地'|'规格'|'数量'|'批号'|'检验员'|'生产日期'|''"}));
    // Number columns store numbers, a number written as text too; what is
    // no number stays as it was, as the old file held it.
    QCOMPARE(literals(target, "bqsz"), QStringList({"'Label1'|100.0|200.5", "'Label2'|567.0|10.25",
                                                    "'Label3'|NULL|'abc'", "'Label4'|0.1|-1.0"}));
    QCOMPARE(literals(target, "bbsz"), QStringList({"1000.0|720.5|680.0|680.0|10.5"}));

    QCOMPARE(report.tables.size(), 5);
    // In the order of tableNames(): back, hwxx, sz, bqsz, bbsz.
    const QVector<int> rows{2, 2, 1, 4, 1};
    for (int i = 0; i < 5; ++i) {
        const AccessImport::TableReport& t = report.tables.at(i);
        // The report uses the program's own spelling, so the source's HWXX is listed as hwxx.
        QCOMPARE(t.table, AccessImport::tableNames().at(i));
        QVERIFY(t.found);
        QCOMPARE(t.read, rows.at(i));
        QCOMPARE(t.written, rows.at(i));
        // Only back was given a column too many, ten where nine are taken.
        QCOMPARE(t.ignoredColumns, i == 0 ? 1 : 0);
    }
    QVERIFY(report.missing().isEmpty());
    QVERIFY(report.summary().contains(QStringLiteral("商品资料（hwxx）：带过来 2 行")));
    QVERIFY(report.summary().contains(QStringLiteral("多出的 1 列")));
    // A row count the old file keeps that differs from the rows read is told.
    QVERIFY(report.tables.at(1).countDiffers());
    QVERIFY(report.summary().contains(QStringLiteral("旧文件记下的行数却是 5")));
    // Of the five tables only hwxx states a count, 5 against 2 rows read. The others have -1,
    // which must not be reported as a difference.
    QCOMPARE(report.summary().count(QStringLiteral("记下的行数")), 1);
    QVERIFY(DatabaseCheck::check(target).ok());
    // The target alone is left: no temporary file and no journal.
    QCOMPARE(leftovers(target), QStringList{QStringLiteral("qtv.mdb")});
}

// Converts a source that has just one of the five tables and compares the other four, literal by
// literal, with a delivered database made beside it.
void TestImport::missingTablesKeepDeliveredContent()
{
    QTemporaryDir dir;
    const QString delivered = dir.filePath(QStringLiteral("delivered.mdb"));
    DeliveredDatabase::create(delivered);
    const QString target = dir.filePath(QStringLiteral("qtv.mdb"));
    // What a conversion that was killed left behind is no obstacle.
    for (const QString& name : AccessImport::temporaryFiles(target)) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half");
    }

    FakeSource source;
    source.add(QStringLiteral("hwxx"), 5, {texts({"dg", "当归", "甘肃", "片", "张明"})});
    // A table that is none of the five is passed over: it causes no error and fills no gap.
    source.add(QStringLiteral("Table1"), 9, {});
    const AccessImport::Report report = AccessImport::run(source, target);

    QCOMPARE(report.missing(), QStringList({"back", "sz", "bqsz", "bbsz"}));
    for (const char* table : {"back", "sz", "bqsz", "bbsz"})
        QCOMPARE(literals(target, table), literals(delivered, table));
    // The fixed number backs up the comparison above, which two empty lists would pass as well.
    QCOMPARE(literals(target, "bqsz").size(), 112);
    QCOMPARE(literals(target, "hwxx").size(), 1);
    // For a missing table `written` counts the delivered rows that were kept, not rows from the
    // source.
    QCOMPARE(report.tables.at(3).written, 112);
    QCOMPARE(report.tables.at(4).written, 1);
    QVERIFY(report.summary().contains(
        QStringLiteral("标签位置（bqsz）：旧数据库中没有此表，保留程序自带的内容（112 行）")));
    QCOMPARE(leftovers(target), QStringList{QStringLiteral("qtv.mdb")});
}

void TestImport::tooFewColumnsFails_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("columns");
    for (const auto& [table, columns] :
         QVector<QPair<QString, int>>{{"back", 9}, {"hwxx", 5}, {"sz", 8}, {"bqsz", 3}, {"bbsz", 5}})
        QTest::newRow(qPrintable(table)) << table << columns;
}

// Takes the full set of tables and cuts one column off the table under test, so nothing else can
// be the reason for the failure. For bqsz the source has 2 columns and the message has to say 2
// where at least 3 are needed.
void TestImport::tooFewColumnsFails()
{
    QFETCH(QString, table);
    QFETCH(int, columns);
    FakeSource full;
    addAllTables(full);
    FakeSource source;
    for (const QString& name : full.tables()) {
        const SourceTable t = full.read(name);
        const int count = name == table ? columns - 1 : t.columns.size();
        Rows rows;
        // The rows are cut to the same width as the columns. Otherwise rows and columns would
        // disagree, which is a different fault from the one tested here.
        for (const auto& row : t.rows)
            rows << row.mid(0, count);
        source.add(name, count, rows);
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("qtv.mdb"));
    try {
        AccessImport::run(source, target);
        // Reached only if run() didn't throw. QFAIL records the failure and leaves the test, so
        // the checks after the block apply to a refused conversion.
        QFAIL("a table with too few columns was taken");
    } catch (const ImportError& e) {
        QVERIFY2(
            e.message().contains(
                QStringLiteral("表 %1 只有 %2 列，应至少有 %3 列").arg(table).arg(columns - 1).arg(columns)),
            qPrintable(e.message()));
    }
    QVERIFY(leftovers(target).isEmpty());
}

void TestImport::failureLeavesNoFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("wording");
    // Fails before anything is written.
    QTest::newRow("unreadable table") << "unreadable"
                                      << "第 7 页无法读取";
    // Fails after back, hwxx, sz and bqsz are written to the temporary file.
    QTest::newRow("binary value in the last table") << "binary"
                                                    << "二进制";
    // Fails after four tables are written.
    QTest::newRow("row shorter than its table") << "short"
                                                << "只有 2 个值";
}

// Whatever the stage at which a conversion fails, the caller gets an ImportError that names the
// cause, and the folder holds neither the target nor a temporary file.
void TestImport::failureLeavesNoFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, wording);
    FakeSource source;
    addAllTables(source);
    // The last branch serves the "short" row of the data: bbsz has five columns but its row just
    // two values. A new kind of fault needs a branch of its own before it.
    if (fault == "unreadable")
        source.failOn(QStringLiteral("sz"));
    else if (fault == "binary")
        source.add(QStringLiteral("bbsz"), 5, {{1000, 1000, 680, QByteArray("\x01\x02", 2), 10.5}});
    else
        source.add(QStringLiteral("bbsz"), 5, {{1000, 1000}});
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("qtv.mdb"));
    try {
        AccessImport::run(source, target);
        QFAIL("the conversion went through");
    } catch (const ImportError& e) {
        QVERIFY2(e.message().contains(wording), qPrintable(e.message()));
    }
    QVERIFY(leftovers(target).isEmpty());
}

// The refusal must come before anything is touched: the file keeps its bytes, and no temporary
// file appears beside it.
void TestImport::existingTargetIsRefused()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("qtv.mdb"));
    QFile f(target);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("the user's own file");
    f.close();
    const QByteArray before = digest(target);
    FakeSource source;
    addAllTables(source);
    try {
        AccessImport::run(source, target);
        QFAIL("an existing file was overwritten");
    } catch (const ImportError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("已存在")), qPrintable(e.message()));
    }
    QCOMPARE(digest(target), before);
    QCOMPARE(leftovers(target), QStringList{QStringLiteral("qtv.mdb")});
}

void TestImport::readsJet3TablesAndCounts()
{
    const QString path = fixture("testV1997.mdb");
    const QByteArray before = digest(path);
    {
        // The inner block closes the reader before the second digest, so a change made while
        // closing would show as well.
        AccessReader reader(path);
        QCOMPARE(int(reader.format()), int(AccessReader::Format::Jet3));
        QCOMPARE(reader.codePage(), 936); // the header says 1252, the Western default
        QCOMPARE(reader.tables(), QStringList({"Table1", "Table2", "Table3", "Table4"}));
        const QVector<int> columns{9, 89, 2, 2};
        // Three of the tables have no rows. They must still give their columns, and rowCount() has
        // to agree with the rows read.
        const QVector<int> rows{2, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            const QString table = reader.tables().at(i);
            const SourceTable t = reader.read(table);
            QCOMPARE(t.columns.size(), columns.at(i));
            QCOMPARE(t.rows.size(), rows.at(i));
            QCOMPARE(reader.rowCount(table), rows.at(i));
        }
        QCOMPARE(reader.read(QStringLiteral("Table1")).columns,
                 QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
        QCOMPARE(reader.read(QStringLiteral("Table1")).statedRows, 2);
        // Asking for a table that isn't there is an error, not an empty table; a caller has to
        // look in tables() first.
        QVERIFY_THROWS_EXCEPTION(ImportError, reader.read(QStringLiteral("hwxx")));
    }
    QCOMPARE(digest(path), before);
}

void TestImport::readsCodePage936_data()
{
    QTest::addColumn<bool>("header936");
    QTest::newRow("header says 936") << true;
    QTest::newRow("header says 1252") << false;
}

// Reads the same rows twice over, once as the fixture stands and once with the two header bytes
// changed. Both must give the same Chinese text, so the result may not depend on the header's code
// page alone.
void TestImport::readsCodePage936()
{
    QFETCH(bool, header936);
    QTemporaryDir dir;
    const QString path = header936 ? fixture("cn_hdr936.mdb")
                                   : patchedCopy("cn_hdr936.mdb", Header1252, dir.filePath("cn1252.mdb"));
    QVERIFY(!path.isEmpty());
    AccessReader reader(path);
    QCOMPARE(reader.codePage(), 936);
    const SourceTable t = reader.read(QStringLiteral("Table1"));
    QCOMPARE(t.rows.size(), 2);
    // Double-byte characters followed by a plain letter: a reader that took the bytes as 1252
    // would give a longer text of Western letters.
    QCOMPARE(t.rows.at(1).at(0), QVariant(QStringLiteral("中文测x")));
    QCOMPARE(t.rows.at(1).at(1), QVariant(QStringLiteral("数据库表x")));
    QCOMPARE(t.rows.at(0).at(0), QVariant(QStringLiteral("a")));
}

void TestImport::readsJet4WithoutTables()
{
    AccessReader reader(fixture("adox_jet4.mdb"));
    QCOMPARE(int(reader.format()), int(AccessReader::Format::Jet4));
    // Jet 4 keeps its text as Unicode, so there is no code page to find, and 0 says so.
    QCOMPARE(reader.codePage(), 0);
    // The engine's own system tables, which an Access file has in any case, are not listed.
    QVERIFY(reader.tables().isEmpty());
}

void TestImport::tellsNullFromEmptyAndKeepsKinds()
{
    QTemporaryDir dir;
    // In the null mask a set bit means that the column has a value. The patch turns 0xff into
    // 0xf5, which clears bits 1 and 3, and so columns B and D, the ones checked below as at(1) and
    // at(3).
    const QString path = patchedCopy("testV1997.mdb", EmptyAndNull, dir.filePath("nulls.mdb"));
    QVERIFY(!path.isEmpty());
    AccessReader reader(path);
    const SourceTable t = reader.read(QStringLiteral("Table1"));
    QCOMPARE(t.rows.size(), 2);
    const QVector<QVariant>& first = t.rows.at(0);
    const QVector<QVariant>& second = t.rows.at(1);
    QCOMPARE(first.at(0).typeId(), int(QMetaType::QString)); // empty, not Null
    // An invalid variant gives an empty string too, so this check can't tell Null from empty; the
    // check of the type above does that.
    QCOMPARE(first.at(0).toString(), QString());
    QCOMPARE(first.at(1), QVariant(QStringLiteral("ab")));
    QVERIFY(!second.at(1).isValid()); // Null text
    QVERIFY(!second.at(3).isValid()); // Null integer
    QCOMPARE(second.at(0), QVariant(QStringLiteral("abcdefg")));
    // The kinds matter to the converter, which words a number, a date and a yes/no each in its own
    // way. Byte and long columns are compared with 64-bit integers, currency with a double.
    QCOMPARE(second.at(2), QVariant(qlonglong(2)));
    QCOMPARE(second.at(4), QVariant(qlonglong(333333333)));
    QCOMPARE(second.at(5), QVariant(444.555));
    QCOMPARE(second.at(6), QVariant(QDateTime(QDate(1974, 9, 21), QTime(0, 0))));
    QCOMPARE(second.at(7), QVariant(3.5));
    QCOMPARE(second.at(8), QVariant(true));
    QCOMPARE(first.at(8), QVariant(false));
    QCOMPARE(first.at(6), QVariant(QDateTime(QDate(1981, 12, 12), QTime(0, 0))));
}

// One path leads to a real file of the wrong kind under the usual name, the other to no file at
// all. Both have to fail when the reader is constructed, with the path in the system's own
// notation in the message.
void TestImport::refusesWhatIsNoAccessFile()
{
    QTemporaryDir dir;
    const QString sqlite = dir.filePath(QStringLiteral("qtv.mdb"));
    DeliveredDatabase::create(sqlite);
    for (const QString& path : {sqlite, dir.filePath(QStringLiteral("none.mdb"))}) {
        try {
            AccessReader reader(path);
            QFAIL("read a file that is no Access file");
        } catch (const ImportError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        }
    }
}

void TestImport::toolConvertsAFixture()
{
    QTemporaryDir dir;
    // A plain copy, because a later step names this file as the target.
    const QString old = patchedCopy("cn_hdr936.mdb", {}, dir.filePath(QStringLiteral("old.mdb")));
    QVERIFY(!old.isEmpty());
    const QByteArray before = digest(old);
    const QString target = dir.filePath(QStringLiteral("qtv.mdb"));

    // An inspection answers with a single line. "none" marks a table that isn't in the file, as
    // against 0 for one without rows.
    ToolRun r = runTool({QStringLiteral("--inspect"), old});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out,
             QStringList{"inspect format=jet3 codepage=936 back=none hwxx=none sz=none bqsz=none bbsz=none"});

    // Having none of the five tables is no failure: the tool ends with 0 and reports the delivered
    // rows it kept, 112 and 1.
    r = runTool({old, target});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringList({"table name=back missing written=0", "table name=hwxx missing written=0",
                                 "table name=sz missing written=0", "table name=bqsz missing written=112",
                                 "table name=bbsz missing written=1"}));
    QVERIFY(DatabaseCheck::check(target).ok());
    const QByteArray made = digest(target);

    // Never over an existing file, never into the old one.
    r = runTool({old, target});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("tagmill-import: 文件")) &&
                 r.err.contains(QStringLiteral("已存在")),
             qPrintable(r.err));
    // A failed run prints no table lines, so its output can't be read as a report.
    QVERIFY(r.out.isEmpty());
    QCOMPARE(digest(target), made);
    // Here the source is sound and the target is another old database, which has to be refused
    // like any existing file.
    r = runTool({fixture("adox_jet4.mdb"), old});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(digest(old), before);
}

void TestImport::toolBringsAJetTableAcross()
{
    QTemporaryDir dir;
    const QString old =
        patchedCopy("testV1997.mdb", Table1IsBack + EmptyAndNull + StatedThree, dir.filePath("old.mdb"));
    QVERIFY(!old.isEmpty());
    const QString target = dir.filePath(QStringLiteral("qtv.mdb"));

    // The inspection gives the 2 rows that are there, although the table's definition says 3; the
    // difference is told by the conversion, as stated=3.
    ToolRun r = runTool({QStringLiteral("--inspect"), old});
    QCOMPARE(r.out,
             QStringList{"inspect format=jet3 codepage=936 back=2 hwxx=none sz=none bqsz=none bbsz=none"});
    r = runTool({old, target});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.value(0), QStringLiteral("table name=back read=2 written=2 stated=3"));
    // Byte, integer, long, double, date and currency columns of the old
    // table land in text columns as their text; yes/no in the count column.
    QCOMPARE(literals(target, "back"),
             QStringList({"''|'ab'|'0'|'0'|'0'|'0'|'1981-12-12'|'0'|0",
                          "'abcdefg'|NULL|'2'|NULL|'333333333'|'444.555'|'1974-9-21'|'3.5'|-1"}));
}

// The back table fits but bbsz has 2 columns instead of 5. One unfit table fails the whole
// conversion, and the good rows of back are not delivered on their own.
void TestImport::toolFailsWithAMessage()
{
    QTemporaryDir dir;
    const QString old = patchedCopy("testV1997.mdb", Table1IsBack + Table3IsBbsz, dir.filePath("old.mdb"));
    QVERIFY(!old.isEmpty());
    const QByteArray before = digest(old);
    const QString target = dir.filePath(QStringLiteral("qtv.mdb"));
    const ToolRun r = runTool({old, target});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(QStringLiteral("tagmill-import: 旧数据库中表 bbsz 只有 2 列，应至少有 5 列。")),
             qPrintable(r.err));
    QVERIFY(leftovers(target).isEmpty());
    QCOMPARE(digest(old), before);
}

// Wrong usage has an exit code of its own, 2, so a caller can tell it from a conversion that
// failed with 1. The help goes to the standard output, the reminder after a mistake to the
// standard error.
void TestImport::toolArguments()
{
    ToolRun r = runTool({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.value(0).startsWith(QStringLiteral("usage: tagmill-import")));
    for (const QStringList& wrong :
         QVector<QStringList>{{}, {"one.mdb"}, {"--inspect"}, {"--bogus", "a", "b"}, {"a", "b", "c"}}) {
        r = runTool(wrong);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(QStringLiteral("usage:")));
    }
}

// ImportProcess has to turn the tool's printed lines back into the values that AccessImport
// reports directly, so the checks follow the same numbers: 2 rows read, 2 written, 3 stated.
void TestImport::childInspectsAndConverts()
{
    QTemporaryDir dir;
    const QString old = patchedCopy("testV1997.mdb", Table1IsBack + StatedThree, dir.filePath("old.mdb"));
    QVERIFY(!old.isEmpty());
    const ImportProcess child(QStringLiteral(TAGMILL_IMPORT_TOOL));

    const ImportProcess::Inspection seen = child.inspect(old);
    QVERIFY2(seen.ok, qPrintable(seen.message));
    QCOMPARE(seen.format, QStringLiteral("jet3"));
    QCOMPARE(seen.codePage, 936);
    QCOMPARE(seen.rowsOf(QStringLiteral("back")), 2);
    // A table that isn't there gives -1, which keeps it apart from a table with 0 rows.
    QCOMPARE(seen.rowsOf(QStringLiteral("hwxx")), -1);

    const QString target = dir.filePath(QStringLiteral("qtv.mdb"));
    const ImportProcess::Outcome done = child.convert(old, target);
    QVERIFY2(done.ok, qPrintable(done.message));
    QCOMPARE(done.report.tables.size(), 5);
    QCOMPARE(done.report.tables.at(0).read, 2);
    QCOMPARE(done.report.tables.at(0).written, 2);
    QCOMPARE(done.report.tables.at(0).statedRows, 3);
    QCOMPARE(done.report.tables.at(1).statedRows, -1);
    QCOMPARE(done.report.missing(), QStringList({"hwxx", "sz", "bqsz", "bbsz"}));
    QVERIFY(DatabaseCheck::check(target).ok());

    const QByteArray made = digest(target);
    // A failed conversion clears away what it made, as the next test requires, but a target that
    // was there beforehand is not its own and must survive.
    const ImportProcess::Outcome again = child.convert(old, target);
    QVERIFY(!again.ok);
    QVERIFY(again.message.contains(QStringLiteral("已存在")));
    QCOMPARE(digest(target), made);
}

// The bodies are shell scripts that stand in for the tool. For a conversion they are called with
// --, the old file and the target, so $3 is the target; the test on $1 keeps them from writing
// during an inspection.
void TestImport::childFailuresComeBackAsMessages_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("wording");
    // exec puts sleep in the place of the shell, so killing the child ends the sleep too and
    // leaves no process holding the output open.
    QTest::newRow("hangs") << "exec sleep 30"
                           << "超过 1 秒仍未完成";
    QTest::newRow("crashes") << "kill -SEGV $$"
                             << "意外终止";
    QTest::newRow("writes half a file and is killed")
        << "[ \"$1\" = -- ] && { echo half > \"$3.importing\"; echo whole > \"$3\"; }; kill -KILL $$"
        << "意外终止";
    // The tool's own failures end with 1 and a message. Another code without a word is treated
    // like a crash.
    QTest::newRow("ends without a word") << "exit 3"
                                         << "意外终止";
    // Two lines arrive on the standard error, and the message has to carry the one that starts
    // with the tool's name.
    QTest::newRow("refuses")
        << "echo 'a warning of the reader' >&2; echo 'tagmill-import: 第 3 页无法读取' >&2; exit 1"
        << "第 3 页无法读取";
    // The script ends with 0 and leaves a target, yet its answer is no report. That counts as a
    // failure, and the target has to go.
    QTest::newRow("answers nonsense") << "[ \"$1\" = -- ] && echo whole > \"$3\"; echo hello"
                                      << "无法识别";
    QTest::newRow("no tool") << ""
                             << "找不到导入程序";
}

void TestImport::childFailuresComeBackAsMessages()
{
    QFETCH(QString, body);
    QFETCH(QString, wording);
    QTemporaryDir tools;
    const QString tool =
        body.isEmpty() ? tools.filePath(QStringLiteral("missing")) : script(tools, "tool", body);
    ImportProcess child(tool);
    // One second for the child, against a bound of 20 seconds below and a sleep of 30: staying
    // under the bound shows that the child was stopped and not waited for.
    child.setTimeLimit(1000);
    QTemporaryDir dir;
    // The stand-ins write where they are told to: a copy, not the fixture.
    const QString old = patchedCopy("testV1997.mdb", {}, dir.filePath(QStringLiteral("old.mdb")));
    QVERIFY(!old.isEmpty());
    const QString target = dir.filePath(QStringLiteral("qtv.mdb"));

    QElapsedTimer clock;
    clock.start();
    const ImportProcess::Outcome done = child.convert(old, target);
    QVERIFY(clock.elapsed() < 20000);
    QVERIFY(!done.ok);
    QVERIFY2(done.message.contains(wording), qPrintable(done.message));
    QVERIFY2(done.message.contains(QStringLiteral("没有生成新的数据库文件")), qPrintable(done.message));
    // Some scripts write both the target and its .importing file before they die. The child can't
    // clear up after itself then, so the caller has to remove both.
    QVERIFY2(leftovers(target).isEmpty(), qPrintable(leftovers(target).join(' ')));

    const ImportProcess::Inspection seen = child.inspect(old);
    QVERIFY(!seen.ok);
    QVERIFY2(seen.message.contains(wording), qPrintable(seen.message));
}

// The script reports the limits it runs under as an error message, since that text reaches the
// caller. Without the tool's name in front it reads "262144 0": address space first, then the size
// of a core file.
void TestImport::childGetsItsLimits()
{
    QTemporaryDir tools;
    ImportProcess child(
        script(tools, "tool", "echo \"tagmill-import: $(ulimit -v) $(ulimit -c)\" >&2; exit 1"));
    // ulimit counts in units of 1024 bytes: 256 × 1024 × 1024 / 1024 = 262144.
    child.setMemoryLimit(256 * 1024 * 1024);
    const QStringList limits = child.inspect(fixture("testV1997.mdb")).message.split(QLatin1Char(' '));
    QCOMPARE(limits.value(1), QStringLiteral("0")); // no core file
#if defined(__SANITIZE_ADDRESS__)
    QCOMPARE(limits.value(0), QStringLiteral("unlimited")); // the sanitizer needs its address space
#else
    QCOMPARE(limits.value(0), QStringLiteral("262144")); // kilobytes of address space
#endif
}

// Truncated and bit-flipped copies of the fixtures (a fixed seed, thirty
// files) through the child: each gives a result or a clear failure, the
// caller goes on, the damaged file is not changed, and no half-written
// database is left.
void TestImport::damagedFilesNeverTakeTheCallerDown()
{
    QTemporaryDir dir;
    const QString withRows =
        patchedCopy("testV1997.mdb", Table1IsBack + EmptyAndNull, dir.filePath("rows.mdb"));
    QVERIFY(!withRows.isEmpty());
    const QStringList bases{withRows, fixture("cn_hdr936.mdb"), fixture("adox_jet4.mdb")};
    ImportProcess child(QStringLiteral(TAGMILL_IMPORT_TOOL));
    child.setTimeLimit(5000);
    // With a fixed seed a failure can be repeated: the same n gives the same damage. Adding or
    // dropping a call to `random` changes the files that follow.
    QRandomGenerator random(20261214);
    int converted = 0;
    int refused = 0;
    for (int n = 0; n < 30; ++n) {
        // The base goes by n % 3 and the damage by n % 4, so twelve files in a row cover each
        // pairing of the two.
        QFile base(bases.at(n % bases.size()));
        QVERIFY(base.open(QIODevice::ReadOnly));
        QByteArray bytes = base.readAll();
        // The byte at offset 20 tells the format: 0 is Jet 3 with pages of 2048 bytes, anything
        // else is taken as 4096.
        const int pageSize = bytes.at(20) == 0 ? 2048 : 4096;
        if (n % 4 == 0) {
            bytes.truncate(random.bounded(bytes.size()));
        } else if (n % 4 == 2) {
            // Cuts at a page boundary and drops at least one page: with 10 pages the number kept
            // is 0 to 9. What is left has whole pages, but references to the later ones lead
            // nowhere.
            bytes.truncate(random.bounded(bytes.size() / pageSize) * pageSize);
        } else {
            // Flips land in the header and catalog pages half of the time,
            // where they matter most, and anywhere else the other half.
            const QVector<int> pages{0, 1, 2, 18};
            for (int flips = 1 + random.bounded(8); flips > 0; --flips) {
                const int at = random.bounded(2) ? pages.at(random.bounded(pages.size())) * pageSize +
                                                       random.bounded(pageSize)
                                                 : random.bounded(bytes.size());
                // Page 18 may lie past the end of a smaller file; such a flip is dropped. The
                // shift picks one of the byte's eight bits.
                if (at < bytes.size())
                    bytes[at] = char(bytes.at(at) ^ (1 << random.bounded(8)));
            }
        }
        const QString old = dir.filePath(QStringLiteral("damaged%1.mdb").arg(n));
        QFile out(old);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing writes out the buffer, so the digest and the child see the complete file.
        out.close();
        const QByteArray before = digest(old);
        const QString target = dir.filePath(QStringLiteral("new%1.mdb").arg(n));

        const ImportProcess::Inspection seen = child.inspect(old);
        QVERIFY2(seen.ok || !seen.message.isEmpty(), qPrintable(old));
        const ImportProcess::Outcome done = child.convert(old, target);
        // Either outcome is accepted, since some damage misses what the reader needs. A result has
        // to pass the database check, though, and a refusal has to say that no new file was made.
        if (done.ok) {
            ++converted;
            QVERIFY2(DatabaseCheck::check(target).ok(), qPrintable(old));
            QCOMPARE(leftovers(target), QStringList{QFileInfo(target).fileName()});
        } else {
            ++refused;
            QVERIFY2(done.message.contains(QStringLiteral("没有生成新的数据库文件")),
                     qPrintable(done.message));
            QVERIFY2(leftovers(target).isEmpty(), qPrintable(old));
        }
        QCOMPARE(digest(old), before);
    }
    qInfo("%d damaged files converted, %d refused", converted, refused);
    QVERIFY(refused > 0); // the damage did reach the reader
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
