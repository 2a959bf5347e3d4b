/*
 * Runs the data layer against a real SQLite file: row sets opened from SQL text, the string
 * functions left and mid$, text round trips, and the grid model that edits a table. Each case but
 * missingFileFailsAndCreatesNothing() sets up its own TestDatabase, so no rows carry over between
 * cases. Where something is written, the result is usually checked from two sides, through the row
 * set or model and through a separate query on the table. Refused writes are provoked by triggers
 * that the test itself creates.
 */
#include "data/connection.h"
#include "data/dberror.h"
#include "data/gridmodel.h"
#include "data/rowset.h"
#include "design/sheetdesign.h"
#include "support/sixteencomparisons.h"
#include "support/testdatabase.h"

#include <QFileInfo>
#include <QtTest>

class TestData : public QObject
{
    Q_OBJECT
private slots:
    void readsByPositionAndName();
    void emptyResultIsAtEnd();
    void appendAndChangeReachTheTable();
    void deletesOneOfTwoIdenticalRows();
    void stringFunctions_data();
    void stringFunctions();
    void quoteInParameterIsPlainText();
    void storedTextKeepsEveryCharacter_data();
    void storedTextKeepsEveryCharacter();
    void missingFileFailsAndCreatesNothing();
    void failedBatchStoresNothing();
    void gridEditWritesBackAndRefusalKeepsValue();
    void deliveredContent();
    void writesOnlyWhereTheOpenerSaysSo();
    void rowNotReadBackIsAnError();
    void skippedStepIsLogged();
};

void TestData::readsByPositionAndName()
{
    TestDatabase db;
    // The fourth value is NULL, so field(3) below shows that Null arrives as Null and not as empty
    // text.
    db.exec(QStringLiteral("insert into hwxx values ('dg', '当归', '甘肃', NULL, '张明')"));
    RowSetPtr rs = openQuery({QStringLiteral("select * from hwxx")});
    QVERIFY(rs->isOpen());
    QCOMPARE(rs->recordCount(), 1);
    QCOMPARE(rs->field(0).toString(), QStringLiteral("dg"));
    QCOMPARE(rs->field(1).toString(), QStringLiteral("当归"));
    QCOMPARE(rs->field(QStringLiteral("产地")).toString(), QStringLiteral("甘肃"));
    QVERIFY(rs->field(3).isNull());
    QCOMPARE(rs->columnNames().first(), QStringLiteral("商品编码"));
    // An unknown column name has to throw; a null value in its place would look like an empty
    // cell.
    QVERIFY_THROWS_EXCEPTION(DbError, rs->field(QStringLiteral("nosuch")));
}

void TestData::emptyResultIsAtEnd()
{
    TestDatabase db;
    // sz is delivered without rows, so the row set opens at its end, and reading a field there
    // throws because there is no current row.
    RowSetPtr rs = openQuery({QStringLiteral("select * from sz ")});
    QVERIFY(rs->eof());
    QCOMPARE(rs->recordCount(), 0);
    QVERIFY_THROWS_EXCEPTION(DbError, rs->field(0));
    QVERIFY_THROWS_EXCEPTION(DbError, openQuery({QStringLiteral("select * from nosuchtable")}));
}

void TestData::appendAndChangeReachTheTable()
{
    TestDatabase db;
    // The last member names the table that may be written. Without it addNew() throws, as
    // writesOnlyWhereTheOpenerSaysSo() shows.
    RowSetPtr rs = openQuery({QStringLiteral("select * from sz "), {}, QStringLiteral("sz")});
    rs->addNew();
    // Columns 0 to 6 receive 项0 to 项6. Column 7 receives a text that is empty but not null, and
    // the reread below must still tell it from Null.
    for (int i = 0; i < 8; ++i)
        rs->setField(i, i < 7 ? QStringLiteral("项%1").arg(i) : QString(""));
    rs->update();
    QCOMPARE(rs->recordCount(), 1);
    QCOMPARE(rs->field(6).toString(), QStringLiteral("项6"));

    // The row set still stands on the row just added, so this changes that row. The count of 1 in
    // the reread shows that the second update() did not insert another.
    rs->setField(2, QStringLiteral("规格"));
    rs->update();
    RowSetPtr again = openQuery({QStringLiteral("select * from sz ")});
    QCOMPARE(again->recordCount(), 1);
    QCOMPARE(again->field(2).toString(), QStringLiteral("规格"));
    QCOMPARE(again->field(7).toString(), QString(""));
    QVERIFY(!again->field(7).isNull());

    // A delete statement runs and gives a closed row set.
    RowSetPtr del = openQuery({QStringLiteral("delete from sz ")});
    QVERIFY(!del->isOpen());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from sz")).toInt(), 0);
}

void TestData::deletesOneOfTwoIdenticalRows()
{
    TestDatabase db;
    // Both rows agree in every column, so a delete that matched on values would take the two of
    // them. One row left over shows that the current row is identified by something other than its
    // contents.
    for (int i = 0; i < 2; ++i)
        db.exec(QStringLiteral("insert into back values ('当归','甘肃','片','1kg','A1','张','2026',NULL,1)"));
    RowSetPtr rs = openQuery({QStringLiteral("select *  from back"), {}, QStringLiteral("back")});
    rs->moveTo(1);
    rs->deleteCurrent();
    QCOMPARE(rs->recordCount(), 1);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from back")).toInt(), 1);
}

void TestData::stringFunctions_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("expected");
    // An invalid variant reports isNull(), so the rows that carry it check for Null and skip the
    // text comparison.
    const QVariant null;
    QTest::newRow("left of Chinese") << "select left('当归片', 2)" << QVariant(QStringLiteral("当归"));
    QTest::newRow("left past the end") << "select left('当归', 5)" << QVariant(QStringLiteral("当归"));
    QTest::newRow("left of Null") << "select left(NULL, 2)" << null;
    QTest::newRow("LEFT in capitals") << "select LEFT('abc', 1)" << QVariant(QStringLiteral("a"));
    // Positions count from 1: starting at 3 in a text of four characters gives the third and the
    // fourth.
    QTest::newRow("mid from 2") << "select mid$('黄芪当归', 3, 2)" << QVariant(QStringLiteral("当归"));
    // A start beyond the end gives empty text, not Null; Null comes out when the input text is
    // Null, as the row for it below expects.
    QTest::newRow("mid past the end") << "select mid$('黄芪', 5, 2)" << QVariant(QStringLiteral(""));
    QTest::newRow("mid cut at the end") << "select mid$('黄芪当', 3, 2)" << QVariant(QStringLiteral("当"));
    QTest::newRow("mid of Null") << "select mid$(NULL, 1, 1)" << null;
    // The emoji takes two UTF-16 units, so counting units would return it alone for a length of 2.
    // Counting code points returns both characters.
    QTest::newRow("a character outside the basic plane counts once")
        << "select left('😀当', 2)" << QVariant(QStringLiteral("😀当"));
    // 65279 is U+FEFF. A decoder that takes it for a byte order mark would swallow it, and the
    // result would be empty text.
    QTest::newRow("a leading U+FEFF is a character")
        << "select left(char(65279) || 'ab', 1)" << QVariant(QString(QChar(0xFEFF)));
}

void TestData::stringFunctions()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, expected);
    TestDatabase db;
    RowSetPtr rs = runFullRule({sql});
    QCOMPARE(rs->field(0).isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(rs->field(0).toString(), expected.toString());
}

void TestData::quoteInParameterIsPlainText()
{
    TestDatabase db;
    db.exec(QStringLiteral("insert into hwxx values ('x', ?, '', '', '')"), {QStringLiteral("a'b\"c")});
    // The parameter stands twice in the statement and is supplied once, so one value has to fill
    // both places. The first condition finds the row; the second compares the single letter a with
    // the whole text and does not match.
    RowSetPtr rs = openQuery({QStringLiteral("select * from hwxx where 品名 = :t or substr(品名, 1, 1) = :t"),
                              {{QStringLiteral(":t"), QStringLiteral("a'b\"c")}}});
    QCOMPARE(rs->recordCount(), 1);
    // Pasted between quotes, this text would change the condition itself. Bound as a parameter it
    // is compared as a plain value, which no row holds.
    RowSetPtr none = openQuery({QStringLiteral("select * from hwxx where 品名 = :t"),
                                {{QStringLiteral(":t"), QStringLiteral("' or 1=1 --")}}});
    QCOMPARE(none->recordCount(), 0);
    // Text compares ignoring letter case.
    RowSetPtr upper = openQuery({QStringLiteral("select * from hwxx where 商品编码 = :t"),
                                 {{QStringLiteral(":t"), QStringLiteral("X")}}});
    QCOMPARE(upper->recordCount(), 1);
}

// Whatever a user pastes comes back as it went in. A surrogate without its
// partner is no character and comes back as U+FFFD, as do the noncharacters
// U+FFFE and U+FFFF, which SQLite reads that way.
void TestData::storedTextKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    const QString feff(QChar(0xFEFF));
    const QString fffe(QChar(0xFFFE));
    const QString replacement(QChar(0xFFFD));
    QTest::newRow("leading U+FEFF") << feff + QStringLiteral("当归") << feff + QStringLiteral("当归");
    QTest::newRow("leading U+FFFE") << fffe + QStringLiteral("当归") << replacement + QStringLiteral("当归");
    // Two marks in a row catch a reader that strips just the first one as a byte order mark.
    QTest::newRow("two leading U+FEFF")
        << feff + feff + QStringLiteral("a") << feff + feff + QStringLiteral("a");
    QTest::newRow("high surrogate alone") << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")
                                          << QStringLiteral("a") + replacement + QStringLiteral("b");
    QTest::newRow("low surrogate alone first")
        << QString(QChar(0xDE00)) + QStringLiteral("当归") << replacement + QStringLiteral("当归");
    // A high surrogate at the very end has no unit after it, so a converter that looks ahead for
    // the partner must stop at the end of the text.
    QTest::newRow("high surrogate last")
        << QStringLiteral("当") + QChar(0xD840) << QStringLiteral("当") + replacement;
    // Both characters lie outside the basic plane and are stored in UTF-16 as valid pairs, so
    // neither half may be replaced.
    QTest::newRow("pair kept") << QStringLiteral("😀𠀀") << QStringLiteral("😀𠀀");
}

void TestData::storedTextKeepsEveryCharacter()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    TestDatabase db;
    RowSetPtr rs = openQuery({QStringLiteral("select * from hwxx"), {}, QStringLiteral("hwxx")});
    rs->addNew();
    // Position 1 is 品名, the column that the queries below read and search; the other columns are
    // left unset.
    rs->setField(1, text);
    rs->update();
    QCOMPARE(db.scalar(QStringLiteral("select 品名 from hwxx")).toString(), stored);
    // Searches with the text as typed, not with its stored form. Where a lone surrogate was
    // replaced on storing, the parameter must undergo the same replacement or the row would not be
    // found.
    RowSetPtr found =
        openQuery({QStringLiteral("select * from hwxx where 品名 = :t"), {{QStringLiteral(":t"), text}}});
    QCOMPARE(found->recordCount(), 1);
}

void TestData::missingFileFailsAndCreatesNothing()
{
    // The folder exists and the file does not. SQLite by default creates a database that is not
    // there, so the last check makes sure the failed opening left no new file behind.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qtv.mdb"));
    Database::setFile(path);
    try {
        openQuery({QStringLiteral("select * from sz ")});
        QFAIL("opening a missing file succeeded");
    } catch (const DbError& e) {
        QVERIFY2(e.description().contains(QStringLiteral("qtv.mdb")), qPrintable(e.description()));
    }
    Database::setFile(QString());
    QVERIFY(!QFileInfo::exists(path));
}

void TestData::failedBatchStoresNothing()
{
    TestDatabase db;
    // raise(abort) undoes the refused statement and leaves an open transaction as it is, so rows
    // inserted before it vanish only when the batch is rolled back as a whole.
    db.exec(QStringLiteral("create trigger refuse before insert on back when new.\"第1项\" = 'bad' "
                           "begin select raise(abort, 'refused'); end"));
    GridModel model;
    model.bind({QStringLiteral("select *  from back"), {}, QStringLiteral("back")});
    // Two good rows stand before the refused one, so storing row by row would leave 2 in the
    // table. Both the model and the table must show 0. With the bad row removed the same model
    // takes the remaining two, which shows that a failed batch leaves it usable.
    QVector<Row> rows{Row{QStringLiteral("ok")}, Row{QStringLiteral("ok")}, Row{QStringLiteral("bad")}};
    QVERIFY_THROWS_EXCEPTION(DbError, model.appendRows(rows));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from back")).toInt(), 0);
    rows.removeLast();
    model.appendRows(rows);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from back")).toInt(), 2);
}

void TestData::gridEditWritesBackAndRefusalKeepsValue()
{
    TestDatabase db;
    GridModel model;
    model.bind({QStringLiteral("select *  from bqsz"), {}, QStringLiteral("bqsz")});
    QCOMPARE(model.rowCount(), Sheet::BoxCount);
    QVERIFY(!model.setData(model.index(0, 1), 100)); // editing is off
    model.setEditable(true);
    QVERIFY(model.setData(model.index(0, 1), 100));
    // Cell (0, 1) is 上端 of the row Label1, so the direct query confirms that the edit reached the
    // table and not just the model.
    QCOMPARE(db.scalar(QStringLiteral("select 上端 from bqsz where 字段='Label1'")).toDouble(), 100.0);

    QSignalSpy failed(&model, &GridModel::writeFailed);
    db.exec(
        QStringLiteral("create trigger refuse before update on bqsz begin select raise(abort, 'no'); end"));
    // With the trigger in place the write is refused: setData() returns false, writeFailed is
    // emitted once, and the cell still reads 100, so the grid shows what the table holds.
    QVERIFY(!model.setData(model.index(0, 1), 200));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("100"));
}

void TestData::deliveredContent()
{
    TestDatabase db;
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from bqsz")).toInt(), Sheet::BoxCount);
    // Spot check of one box by name: a shifted or reordered import would give it another position.
    const auto label50 = db.rows(QStringLiteral("select 上端, 左端 from bqsz where 字段='Label50'"));
    QCOMPARE(label50.size(), 1);
    QCOMPARE(label50.first().at(0).toDouble(), 3260.0);
    QCOMPARE(label50.first().at(1).toDouble(), 7795.0);
    for (const char* table : {"back", "hwxx", "sz"})
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(), 0);
    // The margins leave room for the sheet on A4 (11906 × 16838 twips).
    const auto sheet = db.rows(QStringLiteral("select * from bbsz"));
    QCOMPARE(sheet.size(), 1);
    const auto& s = sheet.first();
    // The paper width less the two side margins has to hold the printed width; the next line does
    // the same for the height with the top and bottom margins.
    QVERIFY(11906 - s.at(2).toDouble() - s.at(3).toDouble() >= Sheet::PrintWidth);
    QVERIFY(16838 - s.at(0).toDouble() - s.at(1).toDouble() >= Sheet::BandsHeight);
    QVERIFY(s.at(4).toDouble() > 0);
}

// A row set is written only when whoever opens it names its table, however
// its SQL text reads.
void TestData::writesOnlyWhereTheOpenerSaysSo()
{
    TestDatabase db;
    db.queueLabels(1);
    // The table could be guessed from this plain select, but none is named, so adding, changing
    // and deleting must each throw. The count of 1 afterwards shows that nothing reached the
    // table.
    RowSetPtr readOnly = openQuery({QStringLiteral("select * from back")});
    QVERIFY_THROWS_EXCEPTION(DbError, readOnly->addNew());
    QVERIFY_THROWS_EXCEPTION(DbError, readOnly->setField(0, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(DbError, readOnly->deleteCurrent());
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from back")).toInt(), 1);
    // A written query must select the table's columns.
    QVERIFY_THROWS_EXCEPTION(
        DbError, openQuery({QStringLiteral("select 第1项 from back"), {}, QStringLiteral("back")}));
}

// A stored row that cannot be read back is a failure, never a row of Nulls.
void TestData::rowNotReadBackIsAnError()
{
    TestDatabase db;
    // The trigger removes a row right after its insert, so the insert itself succeeds and the
    // reading back finds nothing. appendRows() has to throw then, and the model must not keep a
    // row for it.
    db.exec(QStringLiteral("create trigger vanish after insert on back begin "
                           "delete from back where _rowid_ = new._rowid_; end"));
    GridModel model;
    model.bind({QStringLiteral("select *  from back"), {}, QStringLiteral("back")});
    QVERIFY_THROWS_EXCEPTION(DbError, model.appendRows({Row{QStringLiteral("当归")}}));
    QCOMPARE(model.rowCount(), 0);
}

void TestData::skippedStepIsLogged()
{
    // Has to be set before the failing call. It swallows the matching warning, and the test fails
    // if that warning does not arrive.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("database error 1: .*nosuchtable")));
    TestDatabase db;
    // The error does not leave skipOnDbError(); the caller learns of it from the false that is
    // returned.
    QVERIFY(!skipOnDbError([] { openQuery({QStringLiteral("select * from nosuchtable")}); }));
}

// Runs with a QCoreApplication, so the tests need no display; the grid model is used without a
// view.
QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
