/*
 * Checks where the program looks for its database and when it makes one for the user. choose()
 * picks a place from the given name and the folders, and prepare() then copies the template if
 * that place is the user's folder and the memory knows of no earlier start there. Machine supplies
 * the folders and a settings file inside a temporary folder, so the real home and settings are not
 * touched. The memory lives as long as its Machine, and calling start() again therefore plays a
 * later start of the same installation.
 */
#include "data/databasecheck.h"
#include "data/databaselocation.h"
#include "data/delivereddatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace DatabaseLocation;

// Lets Place be a column type, so that QFETCH can hand it to the test.
Q_DECLARE_METATYPE(DatabaseLocation::Place)

// A program folder, the installed template, the user's folder and the
// memory of earlier starts, all in one temporary folder.
class Machine
{
public:
    Machine()
    {
        // The folders for the program and the template are made here, the user's folder is not:
        // making it is part of what prepare() has to do.
        QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
        QDir(m_dir.path()).mkpath(QStringLiteral("share/tagmill"));
        m_memory =
            std::make_unique<QSettings>(path(QStringLiteral("config/Tagmill.ini")), QSettings::IniFormat);
    }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    Folders folders() const
    {
        return {path(QStringLiteral("bin")), path(QStringLiteral("share/tagmill/qtv.mdb")),
                path(QStringLiteral("home/.local/share/Tagmill"))};
    }
    QString userFile() const { return folders().user + QStringLiteral("/qtv.mdb"); }
    QString besideFile() const { return folders().program + QStringLiteral("/qtv.mdb"); }
    // The delivered file installed read-only, as a package leaves it for a user.
    void installTemplate() const
    {
        DeliveredDatabase::create(folders().templateFile);
        // A plain copy would carry these permissions along, which is what
        // userFileIsTheTemplateWritable() guards against.
        QFile::setPermissions(folders().templateFile,
                              QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    QSettings& memory() { return *m_memory; }
    // One program start without a given file. Repeated calls share the same memory, so the second
    // one behaves as a second start.
    Prepared start() { return prepare(choose({}, folders()), folders(), memory()); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_memory;
};

// A file that is not there reads as empty bytes, so a lost file can be compared like one that
// exists.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TestDatabaseLocation : public QObject
{
    Q_OBJECT
private slots:
    void choose_data();
    void choose();
    void firstStart_data();
    void firstStart();
    void userFileIsTheTemplateWritable();
    void givenOrBesideIsNeverMade_data();
    void givenOrBesideIsNeverMade();
    void failures_data();
    void failures();
};

void TestDatabaseLocation::choose_data()
{
    QTest::addColumn<bool>("given");
    QTest::addColumn<bool>("beside"); // qtv.mdb in the program's folder
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("userKnown"); // the system names a data folder
    QTest::addColumn<DatabaseLocation::Place>("place");

    // The rows spell out the precedence: a given file first, then one beside the program, then the
    // user's folder if a template is installed and a data folder is known. Failing all these the
    // answer is again the program's folder, although no file is there, so that the check has a
    // path to report.
    QTest::newRow("copied folder") << false << true << false << true << Place::BesideProgram;
    QTest::newRow("copied over an install") << false << true << true << true << Place::BesideProgram;
    QTest::newRow("installed") << false << false << true << true << Place::UserFolder;
    QTest::newRow("folder lost its file") << false << false << false << true << Place::BesideProgram;
    QTest::newRow("installed, no data folder") << false << false << true << false << Place::BesideProgram;
    QTest::newRow("given beats beside") << true << true << true << true << Place::Given;
    QTest::newRow("given beats installed") << true << false << true << true << Place::Given;
}

void TestDatabaseLocation::choose()
{
    QFETCH(bool, given);
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(bool, userKnown);
    QFETCH(DatabaseLocation::Place, place);

    Machine m;
    if (beside)
        DeliveredDatabase::create(m.besideFile());
    if (installed)
        m.installTemplate();
    Folders folders = m.folders();
    if (!userKnown)
        folders.user.clear();
    // A given file is taken as named, relative to the current folder, and
    // need not exist.
    const QString givenFile = given ? QStringLiteral("elsewhere/labels.mdb") : QString();

    // Qualified, because inside the class the slot choose() hides the function of that name.
    const Choice choice = DatabaseLocation::choose(givenFile, folders);
    QCOMPARE(choice.place, place);
    const QString expected = place == Place::Given        ? QDir::current().filePath(givenFile)
                             : place == Place::UserFolder ? m.userFile()
                                                          : m.besideFile();
    QCOMPARE(choice.file, expected);
}

void TestDatabaseLocation::firstStart_data()
{
    QTest::addColumn<QString>("before"); // what earlier starts and the user left
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("there");

    // The text in the first column is a small script that firstStart() reads by its beginning,
    // middle and end. For example, "own, started, lost" puts a file in place, runs one start and
    // then deletes the file.
    QTest::newRow("first start") << QString() << true << true;
    QTest::newRow("second start") << QStringLiteral("made") << false << true;
    QTest::newRow("lost after the first start") << QStringLiteral("made, lost") << false << false;
    QTest::newRow("own file put there first") << QStringLiteral("own") << false << true;
    QTest::newRow("own file lost after a start") << QStringLiteral("own, started, lost") << false << false;
    QTest::newRow("data folder moved since") << QStringLiteral("made elsewhere") << true << true;
}

// The user's file is made once, at the first start, and never again: a file
// that goes missing later stays missing, and the start-up check reports it.
void TestDatabaseLocation::firstStart()
{
    QFETCH(QString, before);
    QFETCH(bool, made);
    QFETCH(bool, there);

    Machine m;
    m.installTemplate();
    // "made elsewhere" is left out here because its earlier start runs below with another folder.
    if (before.startsWith(QLatin1String("made")) && before != QLatin1String("made elsewhere"))
        QVERIFY(m.start().made);
    // The earlier start fills the folder "old" and writes to the same memory. The start under test
    // must still make a file, so the memory has to tell one location from another and not just
    // note that a start took place.
    if (before == QLatin1String("made elsewhere")) {
        Folders elsewhere = m.folders();
        elsewhere.user = m.path(QStringLiteral("old"));
        QVERIFY(prepare(DatabaseLocation::choose({}, elsewhere), elsewhere, m.memory()).made);
    }
    if (before.startsWith(QLatin1String("own"))) {
        QDir().mkpath(m.folders().user);
        DeliveredDatabase::create(m.userFile(), true);
    }
    // The user's own file is found and nothing is made, yet this start has to be remembered too.
    // Otherwise the row that loses the file afterwards would get a new one from the template.
    if (before.contains(QLatin1String("started")))
        QVERIFY(!m.start().made);
    if (before.endsWith(QLatin1String("lost")))
        QVERIFY(QFile::remove(m.userFile()));
    // Taken after the earlier starts and any loss, right before the start under test. It is empty
    // where no file is there at that moment.
    const QByteArray kept = contents(m.userFile());

    const Prepared prepared = m.start();
    // A file that has gone missing is no error for prepare(); the database check below reports it
    // as Missing.
    QVERIFY2(prepared.error.isEmpty(), qPrintable(prepared.error));
    QCOMPARE(prepared.made, made);
    QCOMPARE(QFileInfo::exists(m.userFile()), there);
    // A file just made equals the template byte for byte, and one that was already there is left
    // untouched.
    QCOMPARE(contents(m.userFile()), made ? contents(m.folders().templateFile) : kept);
    QCOMPARE(DatabaseCheck::check(m.userFile()).problem,
             there ? DatabaseCheck::Problem::None : DatabaseCheck::Problem::Missing);
    // With the user's folder chosen, no copy may appear beside the program: the next start would
    // find it there and prefer it.
    QVERIFY(!QFileInfo::exists(m.besideFile()));

    // From now on the file is known, and the memory is on disk: lost, it is
    // not made again by a later run that reads the memory afresh.
    QFile::remove(m.userFile());
    QSettings reread(m.path(QStringLiteral("config/Tagmill.ini")), QSettings::IniFormat);
    // Each row ends alike, whether its file was just made, found in place or already lost: a
    // further start makes nothing.
    QVERIFY(!prepare(DatabaseLocation::choose({}, m.folders()), m.folders(), reread).made);
    QVERIFY(!QFileInfo::exists(m.userFile()));
}

void TestDatabaseLocation::userFileIsTheTemplateWritable()
{
    Machine m;
    m.installTemplate();
    QVERIFY(m.start().made);
    // The template is installed without write permission, so the owner's right to write must have
    // been added on the way.
    QVERIFY(QFileInfo(m.userFile()).permissions() & QFileDevice::WriteOwner);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(m.folders().user).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("qtv.mdb")});
}

void TestDatabaseLocation::givenOrBesideIsNeverMade_data()
{
    QTest::addColumn<bool>("given");
    QTest::newRow("given file") << true;
    QTest::newRow("beside the program") << false;
}

void TestDatabaseLocation::givenOrBesideIsNeverMade()
{
    QFETCH(bool, given);
    Machine m;
    Folders folders = m.folders();
    // With a given file the template is there and could be copied, yet must not be. Without one
    // the template is absent too, so choose() falls back to the program's folder.
    if (given)
        m.installTemplate();
    const Choice choice =
        DatabaseLocation::choose(given ? m.path(QStringLiteral("shared/qtv.mdb")) : QString(), folders);
    const Prepared prepared = prepare(choice, folders, m.memory());
    QVERIFY(!prepared.made);
    // An absent file is no failure at this step. It is left to the check at the end, which reports
    // it as Missing.
    QVERIFY(prepared.error.isEmpty());
    QVERIFY(!QFileInfo::exists(choice.file));
    // The user's folder is not made either, as nothing is to be put into it.
    QVERIFY(!QFileInfo::exists(folders.user));
    QCOMPARE(DatabaseCheck::check(choice.file).problem, DatabaseCheck::Problem::Missing);
}

void TestDatabaseLocation::failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("named"); // the message names this path
    QTest::newRow("template gone") << QStringLiteral("template") << QStringLiteral("share/tagmill/qtv.mdb");
    QTest::newRow("data folder cannot be made") << QStringLiteral("folder") << QStringLiteral("home/.local");
}

// A first start that cannot make the file says why, leaves nothing behind and
// tries again at the next start.
void TestDatabaseLocation::failures()
{
    QFETCH(QString, fault);
    QFETCH(QString, named);

    Machine m;
    m.installTemplate();
    const Choice choice = DatabaseLocation::choose({}, m.folders());
    QCOMPARE(choice.place, Place::UserFolder);
    if (fault == QLatin1String("template")) {
        // Removed after choose(), whose answer depends on the template. Had it been gone earlier,
        // the choice would have been the program's folder and prepare() would have had nothing to
        // make.
        QFile::remove(m.folders().templateFile);
    } else {
        // A file where a folder of the path should be.
        QDir().mkpath(m.path(QStringLiteral("home")));
        // Opening for writing creates an empty file where the path needs a folder, so the folders
        // below it cannot be made. It is closed at the end of the block and deleted again further
        // down.
        QFile blocker(m.path(QStringLiteral("home/.local")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

    const Prepared prepared = prepare(choice, m.folders(), m.memory());
    QVERIFY(!prepared.made);
    // The message shows paths in the system's own style, so the expected path is converted before
    // the comparison.
    QVERIFY2(prepared.error.contains(QDir::toNativeSeparators(m.path(named))), qPrintable(prepared.error));
    QVERIFY(!QFileInfo::exists(m.userFile()));
    // Hidden files are listed as well, so a half-made copy under a temporary name would be
    // noticed.
    if (fault == QLatin1String("template"))
        QCOMPARE(QDir(m.folders().user).entryList(QDir::Files | QDir::Hidden), QStringList());

    // Mended, the next start is the first start.
    if (fault == QLatin1String("template"))
        m.installTemplate();
    else
        QVERIFY(QFile::remove(m.path(QStringLiteral("home/.local"))));
    // Same choice and same memory as in the failed attempt. If that attempt had been remembered as
    // a start, nothing would be made now.
    QVERIFY(prepare(choice, m.folders(), m.memory()).made);
    QVERIFY(QFileInfo::exists(m.userFile()));
}

// Needs no display: the tests work on files and settings under a QCoreApplication.
QTEST_GUILESS_MAIN(TestDatabaseLocation)
#include "tst_databaselocation.moc"
