#include "data/connection.h"
#include "data/databasecheck.h"
#include "data/delivereddatabase.h"
#include "data/fieldorderstore.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString version()
{
    return QStringLiteral("%1.%2.%3")
        .arg(TAGMILL_VERSION_MAJOR)
        .arg(TAGMILL_VERSION_MINOR)
        .arg(TAGMILL_VERSION_PATCH);
}
} // namespace

// The program installed into a staging folder as the package installs it,
// and started there by a user with a home of their own.
class TestInstalled : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void installedFiles();
    void answersOnTheTerminal_data();
    void answersOnTheTerminal();
    void firstAndLaterStarts();
    void databaseOption_data();
    void databaseOption();

private:
    QString installed(const QString& relative) const
    {
        return m_stage.filePath(QStringLiteral("usr/") + relative);
    }
    QString program(const QString& name) const
    {
        return installed(QStringLiteral(TAGMILL_INSTALL_BINDIR "/") + name);
    }
    QString templateFile() const
    {
        return installed(QStringLiteral(TAGMILL_INSTALL_DATADIR "/tagmill/qtv.mdb"));
    }
    QString dataHome() const { return m_home->filePath(QStringLiteral(".local/share")); }
    QString userFile() const { return dataHome() + QStringLiteral("/Tagmill/qtv.mdb"); }
    // Starts an installed program and waits for its end. Without a screen
    // the program gets none at all: no display, no platform named.
    Run run(const QString& name, const QStringList& args, bool screen = true) const;
    // The program as the menu starts it, ending once its first window is up.
    Run start(const QStringList& args = {}) const
    {
        return run(QStringLiteral("tagmill"), QStringList{QStringLiteral("--test-quit-after-start")} + args);
    }

    QTemporaryDir m_stage;
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestInstalled::initTestCase()
{
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), m_stage.path());
    install.setProcessEnvironment(env);
    install.start(QStringLiteral(TAGMILL_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TAGMILL_BUILD_DIR), QStringLiteral("--prefix"),
                   QStringLiteral("/usr")});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
}

void TestInstalled::init()
{
    m_home = std::make_unique<QTemporaryDir>();
}

Run TestInstalled::run(const QString& name, const QStringList& args, bool screen) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(var));
    if (screen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_home->path());
    p.start(program(name), args);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not end: ") + QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Every program on the PATH, the template, the windows' face, and the menu entry naming an
// installed program and an icon drawn at each size.
void TestInstalled::installedFiles()
{
    for (const QString& name : QStringLiteral(TAGMILL_PROGRAMS).split(QLatin1Char(' ')))
        QVERIFY2(QFileInfo(program(name)).isExecutable(), qPrintable(name));
    QVERIFY(DatabaseCheck::check(templateFile()).ok());
    // The windows' own face goes with its licence.
    for (const char* name : {"TagmillSong-Regular.otf", "LICENSE.txt"})
        QVERIFY2(QFile::exists(installed(QStringLiteral(TAGMILL_INSTALL_DATADIR "/tagmill/fonts/") +
                                         QLatin1String(name))),
                 name);

    QSettings entry(installed(QStringLiteral("share/applications/" TAGMILL_APP_ID ".desktop")),
                    QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QVERIFY(QFileInfo(program(entry.value(QStringLiteral("Exec")).toString())).isExecutable());
    const QString icon = entry.value(QStringLiteral("Icon")).toString();
    QCOMPARE(icon, QStringLiteral(TAGMILL_APP_ID));
    const QDir icons(installed(QStringLiteral("share/icons/hicolor")));
    const QStringList sizes = icons.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& size :
         {QStringLiteral("16x16"), QStringLiteral("32x32"), QStringLiteral("48x48"), QStringLiteral("64x64"),
          QStringLiteral("128x128"), QStringLiteral("256x256")})
        QVERIFY2(sizes.contains(size), qPrintable(size));
    for (const QString& size : sizes) {
        const QImage image(icons.filePath(size + QStringLiteral("/apps/") + icon + QStringLiteral(".png")));
        const int side = size.section(QLatin1Char('x'), 0, 0).toInt();
        QCOMPARE(image.size(), QSize(side, side));
    }
    QVERIFY(QFile::exists(installed(QStringLiteral("share/metainfo/" TAGMILL_APP_ID ".metainfo.xml"))));

    // The metadata read together with what else is installed: it names the
    // menu entry as installed.
    QProcess appstream;
    appstream.start(QStringLiteral("appstreamcli"),
                    {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), m_stage.path()});
    QVERIFY(appstream.waitForFinished(60000));
    QVERIFY2(appstream.exitCode() == 0, appstream.readAllStandardOutput().constData());
}

void TestInstalled::answersOnTheTerminal_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // found in standard output
    QTest::addColumn<QString>("err"); // found in standard error

    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << false << 0
                            << QStringLiteral("--database <") << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << false << 0 << QStringLiteral("--version")
                        << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << false << 0
                               << QStringLiteral("Tagmill ") + version() << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour")} << true << 1 << QString()
                                    << QStringLiteral("colour");
    QTest::newRow("stray argument") << QStringList{QStringLiteral("qtv.mdb")} << true << 1 << QString()
                                    << QStringLiteral("qtv.mdb");
    QTest::newRow("--database without a file")
        << QStringList{QStringLiteral("--database")} << true << 1 << QString() << QStringLiteral("database");
}

// As command-line programs do, and before any first start: the user's
// folder stays as it was.
void TestInstalled::answersOnTheTerminal()
{
    QFETCH(QStringList, args);
    QFETCH(bool, screen);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Run r = run(QStringLiteral("tagmill"), args, screen);
    QVERIFY2(r.exitCode == exitCode, qPrintable(r.err));
    QVERIFY2(r.out.contains(out), qPrintable(r.out));
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(QFileInfo(userFile()).path()));
}

// The first start makes the user's database from the template and says
// where it is; later starts work on it; lost, it is reported, not made anew.
void TestInstalled::firstAndLaterStarts()
{
    const QString named = QDir::toNativeSeparators(userFile());
    Run r = start();
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The template holds no label field order: the set-up window asks for it.
    QCOMPARE(r.out, QStringLiteral("screen face: Tagmill Song\nwindow: Form2\n"));
    QVERIFY2(r.err.contains(QStringLiteral("已为您建立数据库文件：\n") + named), qPrintable(r.err));
    QCOMPARE(contents(userFile()), contents(templateFile()));
    QVERIFY(!QFile::exists(program(QStringLiteral("qtv.mdb"))));

    // What the user stores goes into their file, and the next start finds it
    // there: with a field order stored, the program opens its main window.
    Database::setFile(userFile());
    FieldOrderStore::write(TestDatabase::defaultFieldOrder());
    Database::setFile({});
    r = start();
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("screen face: Tagmill Song\nwindow: frmMain\n"));
    QVERIFY2(!r.err.contains(QStringLiteral("已为您建立")), qPrintable(r.err));

    // The installed sheet tool prints the user's queue.
    {
        Connection c(userFile());
        c.exec(QStringLiteral("insert into back values ('当归','甘肃','片','1kg','A1','张','2026',NULL,1)"));
    }
    const QString pdf = m_home->filePath(QStringLiteral("sheet.pdf"));
    r = run(QStringLiteral("tagmill-sheet-pdf"), {userFile(), pdf}, false);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(contents(pdf).startsWith("%PDF"));

    QVERIFY(QFile::remove(userFile()));
    r = start();
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("找不到数据库文件 ") + named), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFile::exists(userFile()));
}

void TestInstalled::databaseOption_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing file") << false;
    QTest::newRow("existing file") << true;
}

// --database works on the file named and on no other: it never makes one,
// and the user's own folder is left alone.
void TestInstalled::databaseOption()
{
    QFETCH(bool, exists);
    const QString file = m_home->filePath(QStringLiteral("shared/labels.mdb"));
    if (exists) {
        QDir().mkpath(QFileInfo(file).path());
        DeliveredDatabase::create(file);
        Database::setFile(file);
        FieldOrderStore::write(TestDatabase::defaultFieldOrder());
        Database::setFile({});
    }

    const Run r = start({QStringLiteral("--database"), file});
    if (exists) {
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("screen face: Tagmill Song\nwindow: frmMain\n"));
    } else {
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("找不到数据库文件 ") + QDir::toNativeSeparators(file)),
                 qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(file));
    }
    QVERIFY(!QFileInfo::exists(QFileInfo(userFile()).path()));
}

QTEST_GUILESS_MAIN(TestInstalled)
#include "tst_installed.moc"
