#include "data/connection.h"
#include "data/dberror.h"
#include "data/delivereddatabase.h"
#include "data/gridmodel.h"
#include "data/printqueue.h"
#include "data/productcatalog.h"
#include "data/productstore.h"
#include "support/testdatabase.h"

#include <QProcess>
#include <QtTest>
#include <memory>
#include <vector>

// Two copies of the program on one database file: each decides from what
// is stored, never from the rows its windows read earlier.
class TestTwoCopies : public QObject
{
    Q_OBJECT
private slots:
    void sheetLimitHoldsAcrossProcesses();
    void staleQueueStillMeetsTheLimit();
    void identitiesAreNeverGivenTwice_data();
    void identitiesAreNeverGivenTwice();
    void writesTouchOnlyTheRowShown_data();
    void writesTouchOnlyTheRowShown();
    void refreshKeepsTheRowWhereItStands();
    void backupPutInPlaceIsTheFileWorkedOn();
    void backupPutInPlaceHoldsForTheProducts_data();
    void backupPutInPlaceHoldsForTheProducts();
    void leftTransactionDoesNotLockOthersOut();
};

namespace
{
const QStringList Label{"当归", "甘肃", "片", "1kg", "A1", "张明", "2026"};

QStringList queuedNumbers(const TestDatabase& db)
{
    QStringList numbers;
    for (const auto& row : db.rows(QStringLiteral("select 记录个数 from back order by 记录个数")))
        numbers << row.first().toString();
    return numbers;
}

QStringList oneToN(int n)
{
    QStringList numbers;
    for (int i = 1; i <= n; ++i)
        numbers << QString::number(i);
    return numbers;
}

// Every row of a table with its identity, as stored; Null as the grids
// hold it.
QVector<QVector<QVariant>> stored(const TestDatabase& db, const QString& table)
{
    auto rows = db.rows(QStringLiteral("select _rowid_, * from %1 order by _rowid_").arg(table));
    for (auto& row : rows)
        for (QVariant& value : row)
            if (value.isNull())
                value = QVariant();
    return rows;
}

QVector<QVector<QVariant>> shown(const GridModel& model)
{
    QVector<QVector<QVariant>> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QVector<QVariant> row;
        for (int c = 0; c < model.columnCount(); ++c)
            row << model.value(r, c);
        rows << row;
    }
    return rows;
}

QVector<QVector<QVariant>> withoutIds(QVector<QVector<QVariant>> rows)
{
    for (auto& row : rows)
        row.removeFirst();
    return rows;
}
} // namespace

// Four processes save six copies each into one empty queue at the same
// moment: two sheets' worth would be 24. The count, the numbers and the
// append of one save are one write transaction, so exactly two saves get
// in, numbered 1 to 12 once each, and the other two are told the sheet is
// full.
void TestTwoCopies::sheetLimitHoldsAcrossProcesses()
{
    TestDatabase db;
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < 4; ++i) {
        copies.push_back(std::make_unique<QProcess>());
        copies.back()->start(QStringLiteral(TAGMILL_SAVE_CHILD), {db.path(), "once", "6"});
        QVERIFY(copies.back()->waitForStarted());
    }
    for (auto& copy : copies) {
        QVERIFY(copy->waitForReadyRead(10000));
        QCOMPARE(copy->readLine().trimmed(), QByteArray("ready"));
    }
    for (auto& copy : copies)
        copy->write("go\n");
    QStringList answers;
    for (auto& copy : copies) {
        QVERIFY(copy->waitForFinished(20000));
        QCOMPARE(copy->exitCode(), 0);
        answers << QString::fromLatin1(copy->readAll().trimmed());
    }
    answers.sort();
    QCOMPARE(answers, (QStringList{"full", "full", "stored", "stored"}));
    QCOMPARE(queuedNumbers(db), oneToN(12));
    QCOMPARE(db.scalar(QStringLiteral("select count(distinct 第5项) from back")).toInt(), 2);
}

// One copy shows the queue it read at start; the other fills the sheet
// meanwhile. The first copy's save counts what is stored.
void TestTwoCopies::staleQueueStillMeetsTheLimit()
{
    TestDatabase db;
    PrintQueue mine;
    mine.load();
    QCOMPARE(mine.recordCount(), 0);
    PrintQueue other;
    other.load();
    QCOMPARE(other.appendCopies(Label, 10, 16), PrintQueue::Append::Stored);

    QCOMPARE(mine.appendCopies(Label, 7, 16), PrintQueue::Append::SheetFull);
    QCOMPARE(queuedNumbers(db), oneToN(10));
    QCOMPARE(mine.appendCopies(Label, 6, 16), PrintQueue::Append::Stored);
    QCOMPARE(queuedNumbers(db), oneToN(16));
    QCOMPARE(mine.recordCount(), 16);
}

void TestTwoCopies::identitiesAreNeverGivenTwice_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("emptying");
    QTest::newRow("queue emptied by 新 单") << "back"
                                            << "new sheet";
    QTest::newRow("queue, last row deleted") << "back"
                                             << "last row";
    QTest::newRow("products, last row deleted") << "hwxx"
                                                << "last row";
    QTest::newRow("products, all deleted by another program") << "hwxx"
                                                              << "outside";
}

// The engine alone would give a new row the identity of the deleted last
// one: a window still showing that row would then reach the new one.
void TestTwoCopies::identitiesAreNeverGivenTwice()
{
    QFETCH(QString, table);
    QFETCH(QString, emptying);
    TestDatabase db(true);
    PrintQueue queue;
    GridModel products;
    GridModel* model = table == "back" ? queue.model() : &products;
    const auto add = [&](const QString& first) {
        if (table == "back")
            queue.appendCopies(QStringList{first} + Label.mid(1), 1, 16);
        else
            products.appendRows({ProductStore::rowOf({QStringLiteral("x"), first, {}, {}, {}})});
    };
    if (table == "back") {
        queue.load();
        add(QStringLiteral("一"));
        add(QStringLiteral("二"));
    } else {
        products.bind(ProductStore::all());
    }
    const qint64 largest = db.scalar(QStringLiteral("select max(_rowid_) from %1").arg(table)).toLongLong();
    QVERIFY(largest > 0);

    if (emptying == "new sheet")
        queue.clear();
    else if (emptying == "last row")
        model->removeRowAt(model->rowCount() - 1);
    else
        db.exec(QStringLiteral("delete from %1").arg(table));
    add(QStringLiteral("新"));

    const QString nameColumn = table == "back" ? QStringLiteral("第1项") : QStringLiteral("品名");
    const qint64 fresh =
        db.scalar(QStringLiteral("select _rowid_ from %1 where %2 = '新'").arg(table, nameColumn))
            .toLongLong();
    QVERIFY2(fresh > largest,
             qPrintable(QStringLiteral("new row %1, largest before %2").arg(fresh).arg(largest)));
}

void TestTwoCopies::writesTouchOnlyTheRowShown_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("write");    // "delete" or "edit", of row 1 as this copy shows it
    QTest::addColumn<QString>("meantime"); // what the other copy did first
    QTest::addColumn<bool>("written");
    for (const char* table : {"back", "hwxx"}) {
        for (const char* write : {"delete", "edit"}) {
            const QString name = QStringLiteral("%1 %2, ").arg(QLatin1String(table), QLatin1String(write));
            QTest::newRow(qPrintable(name + "row unchanged")) << table << write << "nothing" << true;
            QTest::newRow(qPrintable(name + "another row changed"))
                << table << write << "change other" << true;
            QTest::newRow(qPrintable(name + "row changed")) << table << write << "change" << false;
            QTest::newRow(qPrintable(name + "row removed")) << table << write << "remove" << false;
            QTest::newRow(qPrintable(name + "emptied and refilled"))
                << table << write << "empty and refill" << false;
        }
    }
}

// This copy shows three rows; the other copy works on the file; then this
// copy deletes or edits its second row. It is written when that row still
// holds what is shown, and only then; otherwise nothing is written, the
// failure says the row was changed or removed by another copy, and the grid
// shows the rows as stored.
void TestTwoCopies::writesTouchOnlyTheRowShown()
{
    QFETCH(QString, table);
    QFETCH(QString, write);
    QFETCH(QString, meantime);
    QFETCH(bool, written);
    TestDatabase db;
    const bool queue = table == "back";
    const Query all{
        queue ? QStringLiteral("select *  from back") : QStringLiteral("select * from hwxx"), {}, table};
    GridModel other;
    other.bind(all);
    for (const QString& name : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")})
        other.appendRows({queue ? Row{name, "甘肃", "片", "1kg", "A1", "张明", "2026", {}, 1}
                                : ProductStore::rowOf({QStringLiteral("x"), name, "甘肃", {}, {}})});
    const int nameColumn = queue ? 0 : 1;
    const int editColumn = 2; // 规格 (queue line 3, product origin)
    GridModel mine;
    mine.bind(all);
    mine.setEditable(true);
    other.setEditable(true);
    QCOMPARE(mine.rowCount(), 3);

    if (meantime == "change other")
        QVERIFY(other.setData(other.index(2, editColumn), QStringLiteral("别处")));
    else if (meantime == "change")
        QVERIFY(other.setData(other.index(1, editColumn), QStringLiteral("别处")));
    else if (meantime == "remove")
        other.removeRowAt(1);
    else if (meantime == "empty and refill") {
        // "新 单" and a new label of the same name: only the identity tells
        // the rows apart.
        while (other.rowCount() > 0)
            other.removeRowAt(0);
        for (const QString& name : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")})
            other.appendRows({queue ? Row{name, "甘肃", "片", "1kg", "A1", "张明", "2026", {}, 1}
                                    : ProductStore::rowOf({QStringLiteral("x"), name, "甘肃", {}, {}})});
    }
    const auto before = stored(db, table);

    QSignalSpy failed(&mine, &GridModel::writeFailed);
    bool refused = false;
    if (write == "delete") {
        try {
            mine.removeRowAt(1);
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErrorNumber::RowChanged);
            QVERIFY2(e.description().contains(QStringLiteral("另一个正在运行的 Tagmill")),
                     qPrintable(e.description()));
            QVERIFY2(e.description().contains(QStringLiteral("没有删除")), qPrintable(e.description()));
            refused = true;
        }
    } else {
        refused = !mine.setData(mine.index(1, editColumn), QStringLiteral("这边"));
        if (refused) {
            QVERIFY(failed.wait(5000));
            QCOMPARE(failed.first().at(0).toInt(), DbErrorNumber::RowChanged);
            const QString text = failed.first().at(1).toString();
            QVERIFY2(text.contains(QStringLiteral("另一个正在运行的 Tagmill")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("没有保存")), qPrintable(text));
        }
    }
    QCOMPARE(!refused, written);
    const auto after = stored(db, table);
    if (written) {
        auto expected = before;
        if (write == "delete")
            expected.removeAt(1);
        else
            expected[1][1 + editColumn] = QStringLiteral("这边");
        QCOMPARE(after, expected);
        QCOMPARE(mine.rowCount(), after.size());
        if (write == "edit")
            QCOMPARE(mine.value(1, editColumn).toString(), QStringLiteral("这边"));
    } else {
        QCOMPARE(after, before);
        // The grid shows the rows as stored.
        QTRY_COMPARE(shown(mine), withoutIds(after));
    }
    QCOMPARE(mine.value(0, nameColumn).toString(), QStringLiteral("一"));
}

// Reading the rows again keeps a grid as it is when nothing changed, and
// says where a picked row stands when something did: written by another
// copy, by this program past the grid, or in a file put in the old one's
// place.
void TestTwoCopies::refreshKeepsTheRowWhereItStands()
{
    TestDatabase db;
    db.queueLabels(3, QStringLiteral("当归"), true);
    PrintQueue queue;
    queue.load();
    QSignalSpy reset(queue.model(), &QAbstractItemModel::modelReset);
    QCOMPARE(queue.refresh(2), 2);
    QCOMPARE(reset.count(), 0);

    db.exec(QStringLiteral("delete from back where 第1项 = '当归1'"));
    QCOMPARE(queue.refresh(2), 1); // 当归3 moved up one
    QCOMPARE(reset.count(), 1);
    QCOMPARE(queue.model()->value(1, 0).toString(), QStringLiteral("当归3"));
    db.exec(QStringLiteral("delete from back where 第1项 = '当归3'"));
    QCOMPARE(queue.refresh(1), -1);
    QCOMPARE(queue.recordCount(), 1);

    // This program's own connection, past the queue.
    Connection::shared()->exec(QStringLiteral("update back set 第1项 = '黄芪' where 第1项 = '当归2'"));
    QCOMPARE(queue.refresh(0), 0);
    QCOMPARE(queue.model()->value(0, 0).toString(), QStringLiteral("黄芪"));
    QCOMPARE(reset.count(), 3);
    QCOMPARE(queue.refresh(0), 0);
    QCOMPARE(reset.count(), 3);

    // Another file in the old one's place, with as many changes behind it.
    const QString other = db.folder() + QStringLiteral("/另一个.mdb");
    QVERIFY(QFile::copy(db.path(), other));
    Connection(other).exec(QStringLiteral("update back set 第1项 = '党参'"));
    QVERIFY(QFile::remove(db.path()));
    QVERIFY(QFile::rename(other, db.path()));
    QCOMPARE(queue.refresh(0), 0);
    QCOMPARE(queue.model()->value(0, 0).toString(), QStringLiteral("党参"));
}

// The program keeps its connection to the file between reads and writes.
// The user puts a backup in the file's place while it runs: what the
// program shows and stores is then the backup's, never the file that was
// there before.
void TestTwoCopies::backupPutInPlaceIsTheFileWorkedOn()
{
    TestDatabase db;
    db.queueLabels(2);
    PrintQueue queue;
    queue.load();
    QCOMPARE(queue.recordCount(), 2);

    const QString backup = db.folder() + QStringLiteral("/备份.mdb");
    DeliveredDatabase::create(backup, false);
    {
        Connection c(backup);
        for (int i = 1; i <= 5; ++i)
            c.exec(QStringLiteral("insert into back values ('黄芪','甘肃','片','1kg','B1','张',"
                                  "'2026',NULL,:n)"),
                   {{QStringLiteral(":n"), i}});
    }
    QVERIFY(QFile::remove(db.path()));
    QVERIFY(QFile::rename(backup, db.path()));

    queue.load();
    QCOMPARE(queue.recordCount(), 5);
    QCOMPARE(queue.appendCopies(Label, 1, 16), PrintQueue::Append::Stored);
    QCOMPARE(queuedNumbers(db), oneToN(6));
}

void TestTwoCopies::backupPutInPlaceHoldsForTheProducts_data()
{
    QTest::addColumn<bool>("editFirst");
    QTest::newRow("searched first") << false;
    QTest::newRow("edited first") << true;
}

// The same for the products held in memory. The next search lists the
// backup's products. An edit made before that is checked against the
// backup, whose first row is another product: nothing is written, and the
// backup's products are shown with the refusal. Either way an edit then is
// stored in the backup.
void TestTwoCopies::backupPutInPlaceHoldsForTheProducts()
{
    QFETCH(bool, editFirst);
    TestDatabase db;
    db.exec(QStringLiteral("insert into hwxx values ('dg', '当归', '甘肃', '片', '张明')"));
    ProductCatalog catalog;
    catalog.load();

    const QString backup = db.folder() + QStringLiteral("/备份.mdb");
    DeliveredDatabase::create(backup, false);
    Connection(backup).exec(QStringLiteral("insert into hwxx values ('hq', '黄芪', '山西', '片', '李华')"));
    QVERIFY(QFile::remove(db.path()));
    QVERIFY(QFile::rename(backup, db.path()));

    if (editFirst) {
        try {
            catalog.changeValue(0, 2, QStringLiteral("岷县"));
            QFAIL("the edit was not checked against the file now at the path");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErrorNumber::RowChanged);
            // What the product window does with the refusal.
            QCOMPARE(catalog.reloadAfter(e).number(), DbErrorNumber::RowChanged);
        }
    } else {
        catalog.ensureCurrent();
    }
    QCOMPARE(catalog.size(), 1);
    QCOMPARE(catalog.value(0, 1).toString(), QStringLiteral("黄芪"));
    QCOMPARE(catalog.search(ProductField::Code, QStringLiteral("hq")), QVector<int>{0});

    catalog.changeValue(0, 2, QStringLiteral("陇西"));
    QCOMPARE(db.rows(QStringLiteral("select * from hwxx")),
             (QVector<QVector<QVariant>>{{"hq", "黄芪", "陇西", "片", "李华"}}));
}

// A statement that began a transaction of its own and left it open does not
// keep the file locked: the next use of the kept connection ends it, and
// another copy of the program can write.
void TestTwoCopies::leftTransactionDoesNotLockOthersOut()
{
    TestDatabase db;
    Connection::setBusyTimeoutForTests(200);
    Connection::shared()->exec(QStringLiteral("begin immediate"));
    PrintQueue queue;
    queue.load();
    Connection other(db.path());
    bool written = false;
    try {
        other.write([&other] { other.exec(QStringLiteral("delete from back")); });
        written = true;
    } catch (const DbError&) {
    }
    Connection::setBusyTimeoutForTests(5000);
    QVERIFY(written);
}

QTEST_GUILESS_MAIN(TestTwoCopies)
#include "tst_twocopies.moc"
