/*
 * Checks the about box's labels, the keys that close it, and how its system information button
 * gets from registry values to a started program. Around each case init() and cleanup() build and
 * drop a TestProgram, which supplies the database, the windows and the recorded messages. Cases
 * that need registry values put a table of them behind Registry before the code under test reads
 * it. The program to start is a shell script that only creates the marker file, so that file shows
 * a start and a recorded message shows a refusal.
 */
#include "shell/aboutdialog.h"
#include "shell/registry.h"
#include "support/testdatabase.h"
#include "support/testprogram.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using Values = QHash<QString, QVariant>; // "key path|value name" -> value

class TestAboutDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void version_data();
    void version();
    void databaseFile();
    void longDatabasePathWraps();
    void closes_data();
    void closes();
    void readRegistryText_data();
    void readRegistryText();
    void sysInfo_data();
    void sysInfo();

private:
    void useRegistry(const Values& values);
    // A program that leaves a file behind when it runs.
    QString makeProgram(const QString& path);
    QString marker() const { return m_dir.filePath(QStringLiteral("started")); }

    std::unique_ptr<TestProgram> m_program;
    // Points into m_program, so it is valid only from init() to the reset in cleanup().
    MessageRecorder* m_messages = nullptr;
    // Lives as long as the test object, not one case: scripts and folders made for one data row
    // are still there for the next.
    QTemporaryDir m_dir;
};

void TestAboutDialog::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = &m_program->messages();
}

void TestAboutDialog::cleanup()
{
    // The reader is set by a static call and does not go away with m_program; left in place, it
    // would answer the next case with this one's values.
    Registry::replaceReaderForTests({});
    m_program.reset();
    // A marker left over would make the next row that expects a start pass without one.
    QFile::remove(marker());
}

void TestAboutDialog::useRegistry(const Values& values)
{
    // The table is captured by copy because the reader is called after this function returns, when
    // a caller's temporary is gone.
    Registry::replaceReaderForTests([values](RegistryRoot root, const QString& key, const QString& name) {
        const QString at = key + QLatin1Char('|') + name;
        // No value at all is an empty optional, which the reading code can tell from a value that
        // is present but of an unusual kind.
        if (root != RegistryRoot::LocalMachine || !values.contains(at))
            return std::optional<QVariant>();
        return std::optional<QVariant>(values.value(at));
    });
}

QString TestAboutDialog::makeProgram(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker()).toUtf8());
    // Without the execute permission the script could not be started. Its text is complete on disk
    // once f closes at the return.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

void TestAboutDialog::version_data()
{
    QTest::addColumn<QVersionNumber>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("2.0.5") << QVersionNumber(2, 0, 5) << QStringLiteral("版本 2.0.5");
    // Two segments only: the missing third one must still be shown, as 0.
    QTest::newRow("3.1, revision 0") << QVersionNumber(3, 1) << QStringLiteral("版本 3.1.0");
}

void TestAboutDialog::version()
{
    QFETCH(QVersionNumber, version);
    QFETCH(QString, text);
    AboutDialog dialog(m_program->db().path(), version);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), text);
}

// The program hands the about box the database file it works on.
void TestAboutDialog::databaseFile()
{
    QWidget owner;
    owner.show();
    m_program->windows().showModal(WindowId::About, &owner);
    QWidget* about = m_program->find(WindowId::About);
    QVERIFY(about);
    QString shown = about->findChild<QLabel*>(QStringLiteral("lblDatabase"))->text();
    shown.remove(QChar(0x200B)); // where the path may break
    QCOMPARE(shown, QStringLiteral("数据库文件：") + QDir::toNativeSeparators(m_program->db().path()));
}

// A path wider than the box goes on in the next line instead of being cut.
void TestAboutDialog::longDatabasePathWraps()
{
    const QString folder = QStringLiteral("/srv/共享文件夹/包装车间/第二条生产线/合格证打印/2024年度");
    // Measures the label at the width the dialog gives it. Comparing two paths avoids a fixed
    // pixel height, which would depend on the font.
    const auto height = [](const QString& path) {
        AboutDialog dialog(path);
        const QLabel* label = dialog.findChild<QLabel*>(QStringLiteral("lblDatabase"));
        return label->heightForWidth(label->width());
    };
    QVERIFY(height(folder + folder + QStringLiteral("/qtv.mdb")) > height(QStringLiteral("/qtv.mdb")));
}

void TestAboutDialog::closes_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestAboutDialog::closes()
{
    QFETCH(int, key);
    QWidget owner;
    owner.show();
    m_program->windows().showModal(WindowId::About, &owner);
    // Becomes null when the box is deleted, so the wait below asks for its destruction and not
    // just for a hidden window.
    QPointer<QWidget> about = m_program->find(WindowId::About);
    QVERIFY(about && about->isVisible() && about->isModal());
    about->activateWindow();
    // Until the box is active, focusWidget() may be null or belong to another window, and the key
    // would miss it.
    QVERIFY(QTest::qWaitForWindowActive(about));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTRY_VERIFY(!about);
    QVERIFY(m_messages->texts().isEmpty());
}

void TestAboutDialog::readRegistryText_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: no such value
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("value");
    QTest::newRow("text ends at a zero")
        << QVariant(QStringLiteral("C:\\a").append(QChar(0)).append(u'b')) << true << QStringLiteral("C:\\a");
    QTest::newRow("double word") << QVariant(258) << true << QStringLiteral("258");
    // The read succeeds although the bytes give no text, and the caller's string stays as it was;
    // a missing value fails and empties it.
    QTest::newRow("other kind keeps the value")
        << QVariant(QByteArray("\x01\x02")) << true << QStringLiteral("before");
    QTest::newRow("missing") << QVariant() << false << QString();
}

void TestAboutDialog::readRegistryText()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, read);
    QFETCH(QString, value);
    useRegistry(stored.isValid() ? Values{{QStringLiteral("SOFTWARE\\Key|Name"), stored}} : Values{});
    // A starting text that no stored value contains tells an untouched string from an emptied one.
    QString got = QStringLiteral("before");
    // The leading colons are needed because this test method has the same name and would hide the
    // free function.
    QCOMPARE(::readRegistryText(RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Key"),
                                QStringLiteral("Name"), got),
             read);
    QCOMPARE(got, value);
}

// A row sets at most one of the two values, so a start shows which of them led to the program.
void TestAboutDialog::sysInfo_data()
{
    QTest::addColumn<QString>("path");   // value PATH; "program" for a working one
    QTest::addColumn<QString>("folder"); // value MSINFO; "with", "without" the program in it
    QTest::addColumn<bool>("started");

    QTest::newRow("neither value") << QString() << QString() << false;
    QTest::newRow("PATH names the program") << QStringLiteral("program") << QString() << true;
    QTest::newRow("PATH names no program") << QStringLiteral("missing") << QString() << false;
    QTest::newRow("folder holds MSINFO32.EXE") << QString() << QStringLiteral("with") << true;
    QTest::newRow("folder lacks MSINFO32.EXE") << QString() << QStringLiteral("without") << false;
}

void TestAboutDialog::sysInfo()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(bool, started);

    Values values;
    if (path == QLatin1String("program"))
        values.insert(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO|PATH"),
                      makeProgram(m_dir.filePath(QStringLiteral("msinfo"))));
    else if (!path.isEmpty())
        values.insert(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO|PATH"),
                      m_dir.filePath(QStringLiteral("missing")));
    if (!folder.isEmpty()) {
        // The folder must exist first, since opening a file for writing does not create its
        // directory. The registry value names only this folder; the file name MSINFO32.EXE has to
        // come from the dialog's side.
        QDir(m_dir.path()).mkdir(folder);
        if (folder == QLatin1String("with"))
            makeProgram(m_dir.filePath(folder + QStringLiteral("/MSINFO32.EXE")));
        values.insert(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location|MSINFO"),
                      m_dir.filePath(folder));
    }
    useRegistry(values);

    AboutDialog dialog(m_program->db().path());
    dialog.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
    if (started) {
        // The script runs as a process of its own, so the marker may appear some time after
        // click() returns.
        QTRY_VERIFY(QFile::exists(marker()));
        QVERIFY(m_messages->texts().isEmpty());
    } else {
        // Compared without waiting: the refusal must be recorded by the time click() returns, and
        // exactly once.
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("此时系统信息不可用")});
        QCOMPARE(m_messages->lastTitle(), QStringLiteral("Tagmill"));
    }
}

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
