#include "data/connection.h"
#include "support/testdatabase.h"

#include <QtTest>

// The program's SQL driver over the SQLite library: values keep their kind
// both ways, placeholders bind by name and by position, and a statement
// that has been finished no longer holds the file against another copy.
class TestSqliteDriver : public QObject
{
    Q_OBJECT
private slots:
    void valuesKeepTheirKind_data();
    void valuesKeepTheirKind();
    void placeholdersByNameAndPosition();
    void finishedStatementLetsOthersWrite();
};

void TestSqliteDriver::valuesKeepTheirKind_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("readAs");
    QTest::newRow("Chinese text") << QVariant(QStringLiteral("炒当归 𠀀 1kg")) << int(QMetaType::QString);
    QTest::newRow("empty text is no null") << QVariant(QStringLiteral("")) << int(QMetaType::QString);
    QTest::newRow("whole number") << QVariant(qint64(1) << 40) << int(QMetaType::LongLong);
    QTest::newRow("boolean as a number") << QVariant(true) << int(QMetaType::LongLong);
    QTest::newRow("fraction") << QVariant(2.5) << int(QMetaType::Double);
    QTest::newRow("bytes") << QVariant(QByteArray("\0\1合", 5)) << int(QMetaType::QByteArray);
    QTest::newRow("null") << QVariant() << -1;
}

void TestSqliteDriver::valuesKeepTheirKind()
{
    QFETCH(QVariant, value);
    QFETCH(int, readAs);
    TestDatabase db;
    Connection c(db.path());
    c.exec(QStringLiteral("create table t (v)"));
    c.exec(QStringLiteral("insert into t values (:v)"), {{QStringLiteral(":v"), value}});
    QSqlQuery q = c.exec(QStringLiteral("select v, typeof(v) from t"));
    QVERIFY(q.next());
    if (readAs < 0) {
        QVERIFY(q.isNull(0));
        QVERIFY(q.value(0).isNull());
        QCOMPARE(q.value(1).toString(), QStringLiteral("null"));
        return;
    }
    QVERIFY(!q.value(0).isNull());
    QCOMPARE(q.value(0).typeId(), readAs);
    QCOMPARE(q.value(0), readAs == QMetaType::LongLong ? QVariant(value.toLongLong()) : value);
    QVERIFY(!q.next());
}

void TestSqliteDriver::placeholdersByNameAndPosition()
{
    TestDatabase db;
    Connection c(db.path());
    // A name used twice takes its value in both places; a colon in quotes is
    // text, not a placeholder.
    QSqlQuery named = c.exec(QStringLiteral("select :a || ':b' || :a, :b"),
                             {{QStringLiteral(":a"), QStringLiteral("甘")}, {QStringLiteral(":b"), 7}});
    QVERIFY(named.next());
    QCOMPARE(named.value(0).toString(), QStringLiteral("甘:b甘"));
    QCOMPARE(named.value(1).toInt(), 7);

    db.exec(QStringLiteral("insert into hwxx values (?, ?, ?, ?, ?)"),
            {QStringLiteral("dg"), QStringLiteral("当归"), QStringLiteral("甘肃"), QStringLiteral("片"),
             QStringLiteral("张明")});
    QCOMPARE(
        db.rows(QStringLiteral("select * from hwxx")),
        (QVector<QVector<QVariant>>{{QStringLiteral("dg"), QStringLiteral("当归"), QStringLiteral("甘肃"),
                                     QStringLiteral("片"), QStringLiteral("张明")}}));
}

void TestSqliteDriver::finishedStatementLetsOthersWrite()
{
    Connection::setBusyTimeoutForTests(50);
    TestDatabase db;
    db.queueLabels(3);
    Connection reader(db.path());
    QSqlQuery q = reader.exec(QStringLiteral("select * from back"));
    QVERIFY(q.next());
    Connection writer(db.path());
    // The reader is in the middle of its rows: it holds the file.
    QVERIFY_THROWS_EXCEPTION(DbError, writer.exec(QStringLiteral("delete from back")));
    q.finish();
    writer.exec(QStringLiteral("delete from back"));
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from back")).toInt(), 0);
    Connection::setBusyTimeoutForTests(5000);
}

QTEST_GUILESS_MAIN(TestSqliteDriver)
#include "tst_sqlitedriver.moc"
