/*
 * Puts the offer to convert an old database through the outcomes Converted, Declined and Failed,
 * on a temporary copy of a sample file. init() makes the copy and keeps its bytes in m_old. A test
 * then sets the answer, calls AccessConversion::offer() with an import tool, and compares the
 * outcome, the messages, the file's bytes and the directory's list of files. The answer is set
 * before the call, because the question comes up while offer() runs.
 */
#include "data/databasecheck.h"
#include "data/importprocess.h"
#include "shell/accessconversion.h"
#include "support/testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing file does not match an m_old that
    // has contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stand-in for tagmill-import that finds a Jet 3 file with three products
// and then dies half-way through the conversion (tool -- OLD NEW), leaving
// half a new file.
QString failingTool(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("failing-import"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n"
            "if [ \"$1\" = --inspect ]; then\n"
            "  echo 'inspect format=jet3 codepage=936 back=2 hwxx=3 sz=1 bqsz=112 bbsz=1'; exit 0\n"
            "fi\n"
            "printf 'half' > \"$3\"\n"
            "kill -9 $$\n");
    // Closed before it is run: this writes out the buffered script, and Linux refuses to execute a
    // file that is still open for writing.
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}
} // namespace

// The start-up offer to bring an old Access database across.
class TestAccessConversion : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void yesConvertsAndKeepsTheOldFile();
    void noChangesNothing();
    void failureHalfWayLeavesTheOldFile_data();
    void failureHalfWayLeavesTheOldFile();

private:
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QByteArray m_old;
};

void TestAccessConversion::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("qtv.mdb"));
    QVERIFY(QFile::copy(QStringLiteral(TAGMILL_TEST_DATA_DIR "/jet/cn_hdr936.mdb"), m_path));
    // QFile::copy() carries the permissions over too, so a read-only sample would give a copy that
    // the cut-short case could not resize.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_old = contentOf(m_path);
}

void TestAccessConversion::cleanup()
{
    m_dir.reset();
    m_messages.reset();
}

void TestAccessConversion::yesConvertsAndKeepsTheOldFile()
{
    m_messages->answerNext(true);
    QCOMPARE(AccessConversion::offer(m_path, ImportProcess(QStringLiteral(TAGMILL_IMPORT_TOOL))),
             AccessConversion::Outcome::Converted);
    const QStringList texts = m_messages->texts();
    // Two messages: the question first, then the report of the result.
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts.at(0).contains(QStringLiteral("Microsoft Access 97")) &&
                 texts.at(0).contains(QStringLiteral("qtv.mdb.access97")),
             qPrintable(texts.at(0)));
    // The old file is kept byte for byte; the new one opens as the program's.
    const QString kept = m_path + QStringLiteral(".access97");
    QCOMPARE(contentOf(kept), m_old);
    QVERIFY(DatabaseCheck::check(m_path).ok());
    QVERIFY2(texts.at(1).contains(QStringLiteral("保留程序自带的内容（112 行）")), qPrintable(texts.at(1)));
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would fail
    // this. The list comes sorted by name.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("qtv.mdb"), QStringLiteral("qtv.mdb.access97")}));
}

void TestAccessConversion::noChangesNothing()
{
    m_messages->answerNext(false);
    QCOMPARE(AccessConversion::offer(m_path, ImportProcess(QStringLiteral(TAGMILL_IMPORT_TOOL))),
             AccessConversion::Outcome::Declined);
    QCOMPARE(m_messages->lastText(), QStringLiteral("没有转换，没有作任何改动。"));
    QCOMPARE(contentOf(m_path), m_old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("qtv.mdb")});
}

void TestAccessConversion::failureHalfWayLeavesTheOldFile_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("reason");
    QTest::newRow("conversion dies half-way") << false << QString();
    QTest::newRow("old file cut short") << true << QString();
}

void TestAccessConversion::failureHalfWayLeavesTheOldFile()
{
    QFETCH(bool, damaged);
    QFETCH(QString, reason);
    // A directory apart from m_dir, so that the script does not turn up in the file list checked
    // at the end.
    QTemporaryDir tools;
    QString tool = QStringLiteral(TAGMILL_IMPORT_TOOL);
    if (damaged) {
        QFile f(m_path);
        QVERIFY(f.resize(m_old.size() / 2 + 100));
        // The cut file is now the one to preserve, so m_old is read again; a file of 10000 bytes
        // would be down to 5100 here.
        m_old = contentOf(m_path);
    } else {
        tool = failingTool(tools);
    }
    m_messages->answerNext(true);
    QCOMPARE(AccessConversion::offer(m_path, ImportProcess(tool)), AccessConversion::Outcome::Failed);
    QVERIFY2(m_messages->lastText().contains(reason), qPrintable(m_messages->lastText()));
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("没有改动")) ||
                 m_messages->lastText().contains(QStringLiteral("没有作任何改动")),
             qPrintable(m_messages->lastText()));
    QCOMPARE(contentOf(m_path), m_old);
    // The half-written new file must be gone too, not just the old one intact.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("qtv.mdb")});
}

QTEST_GUILESS_MAIN(TestAccessConversion)
#include "tst_accessconversion.moc"
