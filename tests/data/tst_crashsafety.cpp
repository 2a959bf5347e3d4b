#include "support/testdatabase.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <csignal>

// Killing the program while it saves sixteen copies leaves all of them or
// none, and a sound database file.
class TestCrashSafety : public QObject
{
    Q_OBJECT
private slots:
    void killedMidSaveLeavesWholeBatches();
};

void TestCrashSafety::killedMidSaveLeavesWholeBatches()
{
    TestDatabase db;
    QRandomGenerator random(20261213);
    int mostRows = 0;
    for (int round = 0; round < 8; ++round) {
        QProcess child;
        child.start(QStringLiteral(TAGMILL_SAVE_CHILD), {db.path()});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(10000));
        QTest::qSleep(20 + random.bounded(200));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));

        QCOMPARE(db.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        const int rows = db.scalar(QStringLiteral("select count(*) from back")).toInt();
        QCOMPARE(rows % 16, 0);
        mostRows = qMax(mostRows, rows);
        // Each batch is whole: sixteen copies of one lot, numbered on from
        // the labels queued before them.
        const auto lots = db.rows(QStringLiteral("select 第5项, count(*), min(记录个数), max(记录个数) "
                                                 "from back group by 第5项"));
        for (const auto& lot : lots) {
            QCOMPARE(lot.at(1).toInt(), 16);
            QCOMPARE((lot.at(2).toInt() - 1) % 16, 0);
            QCOMPARE(lot.at(3).toInt() - lot.at(2).toInt(), 15);
        }
    }
    QVERIFY(mostRows > 0); // the child did save before it was killed
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
