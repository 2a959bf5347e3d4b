#include "data/printqueue.h"
#include "printing/sheetgeometry.h"
#include "printing/sheetlayout.h"
#include "shell/windows.h"
#include "support/testdatabase.h"
#include "support/testinput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// Whatever the tables hold and whatever is typed, every window keeps
// working: it gives its defined behaviour or a clear message, never a crash
// or an unasked end of the program, and nothing stored is lost.
class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nullInEveryColumn();
    void labelEntryTakesAnyText_data();
    void labelEntryTakesAnyText();

private:
    QWidget* open(const QString& name);
    template <typename T> T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QLatin1String(name));
        if (!c)
            qFatal("no %s", name);
        return c;
    }
    void storeFieldOrder();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestBadInput::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    m_messages = std::make_unique<MessageRecorder>();
    registerProgramWindows();
}

void TestBadInput::cleanup()
{
    Windows::instance().reset();
    m_messages.reset();
    m_db.reset();
}

QWidget* TestBadInput::open(const QString& name)
{
    QWidget* w = Windows::instance().show(name);
    if (!w)
        qFatal("window %s did not open", qPrintable(name));
    return w;
}

void TestBadInput::storeFieldOrder()
{
    m_db->exec(QStringLiteral("insert into sz values ('品名','产地','规格','数量','批号','检验员','生产日期','')"));
}

void TestBadInput::nullInEveryColumn()
{
    const QString nulls = QStringLiteral("NULL,NULL,NULL,NULL,NULL");
    m_db->exec(QStringLiteral("insert into sz values (%1,NULL,NULL,NULL)").arg(nulls));
    m_db->exec(QStringLiteral("insert into hwxx values (%1)").arg(nulls));
    m_db->exec(QStringLiteral("insert into back values (%1,NULL,NULL,NULL,NULL)").arg(nulls));
    m_db->exec(QStringLiteral("update bqsz set 字段 = NULL where 字段 = 'Label1'"));
    m_db->exec(QStringLiteral("update bqsz set 上端 = NULL, 左端 = NULL where 字段 = 'Label2'"));
    m_db->exec(QStringLiteral("update bbsz set 上边距 = NULL, 下边距 = NULL, 左边距 = NULL, 右边距 = NULL, 字号 = NULL"));

    // A stored order of Nulls is not an incomplete one: the program starts
    // in the main window.
    startProgram();
    QWidget* main = Windows::instance().find(WindowNames::Main);
    QVERIFY(main && main->isVisible());
    QCOMPARE(child<QLabel>(main, "Label2")->text(), QStringLiteral("1"));

    QWidget* entry = open(WindowNames::LabelEntry);
    auto* grid = child<QTableView>(entry, "DataGrid1");
    QVERIFY(grid->model()->rowCount() > 0);
    TestInput::type(child<QLineEdit>(entry, "Text1"), QStringLiteral("当"));
    child<QLineEdit>(entry, "Text9")->setText(QStringLiteral("1"));
    child<QPushButton>(entry, "Command1")->click();
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from back")).toInt(), 2);

    open(WindowNames::Products);
    open(WindowNames::PrintSettings);

    const SheetLayout layout = ActiveReport_ReportStart(Windows::instance().queue()->firstRows(Sheet::LabelCount));
    const SheetLayout design = SheetLayout::design();
    QCOMPARE(layout.topMargin, design.topMargin);
    QCOMPARE(layout.boxes[0].rect.left, Sheet::designBox(1).left);
    QCOMPARE(layout.boxes[1].rect.top, Sheet::designBox(2).top);
    QCOMPARE(layout.boxes[0].text, QString());

    m_messages->answerNext(true);
    child<QPushButton>(main, "Command4")->click();
    child<QPushButton>(main, "Command3")->click();
    QTRY_COMPARE(m_db->scalar(QStringLiteral("select count(*) from back")).toInt(), 0);
    QCOMPARE(m_messages->endedWith(), -1);
}

void TestBadInput::labelEntryTakesAnyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("10,000 characters") << QString(10000, QChar(u'归'));
    QTest::newRow("outside code page 936") << QStringLiteral("😀𠀀当归");
    QTest::newRow("quotes and wildcards") << QStringLiteral("'\"%_\\*?[");
    QTest::newRow("tab") << QStringLiteral("当\t归");
    QTest::newRow("SQL") << QStringLiteral("'; drop table back; --");
}

void TestBadInput::labelEntryTakesAnyText()
{
    QFETCH(QString, text);
    storeFieldOrder();
    open(WindowNames::Main);
    QWidget* entry = open(WindowNames::LabelEntry);
    child<QLineEdit>(entry, "Text8")->setText(text);
    auto* name = child<QLineEdit>(entry, "Text1");
    name->setText(text);
    for (const char* box : {"Text2", "Text3", "Text4", "Text5", "Text6", "Text7"})
        child<QLineEdit>(entry, box)->setText(text);
    child<QLineEdit>(entry, "Text9")->setText(QStringLiteral("2"));
    child<QPushButton>(entry, "Command1")->click();
    QCOMPARE(m_messages->endedWith(), -1);
    const auto rows = m_db->rows(QStringLiteral("select 第1项, 第7项, 记录个数 from back"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(0).toString(), text);
    QCOMPARE(rows.at(1).at(1).toString(), text);
    QCOMPARE(rows.at(1).at(2).toInt(), 2);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from hwxx")).toInt(), 10);
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
