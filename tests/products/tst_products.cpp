/*
 * Checks the pinyin letters, the trimming of search text, the product search in the database and
 * in memory, and how the catalog held in memory keeps up with the table. The first tests run from
 * tables of texts and expected results. One set of sample products, stored once at the start,
 * serves the searches, and the database and the catalog must find the same values for a text. The
 * catalog tests each make a database and a catalog of their own, change rows, and then compare
 * what is held with what is stored. Their order of steps matters: load or preload first, then
 * write, then ensureCurrent, with the count of reloaded signals telling whether the products were
 * read again.
 */
#include "data/printqueue.h"
#include "data/productcatalog.h"
#include "data/productstore.h"
#include "data/rowset.h"
#include "products/pinyin.h"
#include "products/searchtext.h"
#include "support/sixteencomparisons.h"
#include "support/testdatabase.h"

#include <QStringDecoder>
#include <QtTest>
#include <algorithm>

// Pinyin initials and the product search, without any window.
class TestProducts : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test. A slot whose name ends in _data fills the
    // table for the test of the same name, which then runs once for each row.
    void initTestCase();
    void pinyinCodes_data();
    void pinyinCodes();
    void pinyinInitials_data();
    void pinyinInitials();
    void trimsSpaces_data();
    void trimsSpaces();
    void search_data();
    void search();
    void searchEqualsSixteenComparisons();

    // The searches above share m_db and m_catalog. The test bodies from here on write rows, so
    // they use local databases and catalogs instead.
    void catalogFollowsWrites();
    void preloadedCatalogSeesLaterChanges();
    void catalogReadsAnewForOtherCopiesOnly_data();
    void catalogReadsAnewForOtherCopiesOnly();
    void catalogReadsAnewWhenTheProductsChanged_data();
    void catalogReadsAnewWhenTheProductsChanged();

private:
    // A pointer, so that the database is made in initTestCase and not together with the test
    // object. It is declared before m_catalog, so the catalog is destroyed first.
    std::unique_ptr<TestDatabase> m_db;
    ProductCatalog m_catalog;
};

namespace
{
// Builds text from raw GBK bytes, for characters that are easier to name by their code than to
// type. The bytes must not contain a zero, since QByteArray stops there. The decoder is a
// temporary, and its result is turned into a QString by the return, while the decoder still
// exists.
QString gbk(const char* bytes)
{
    return QStringDecoder("GBK").decode(QByteArray(bytes));
}
} // namespace

// Letters follow the place of a character in the GBK order, where the characters sorted by sound
// run from 啊 to 座. A character without a letter is left out and leaves no gap, so 黄芪 gives H
// alone.
void TestProducts::pinyinCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::newRow("当归") << QStringLiteral("当归") << QStringLiteral("DG");
    QTest::newRow("甘草") << QStringLiteral("甘草") << QStringLiteral("GC");
    QTest::newRow("三七") << QStringLiteral("三七") << QStringLiteral("SQ");
    // 参 is read shen in this name, but it has one place in GBK, among the sounds with C. The
    // expected code is therefore DC, not DS.
    QTest::newRow("党参, 参 in C") << QStringLiteral("党参") << QStringLiteral("DC");
    QTest::newRow("黄芪, 芪 above 座") << QStringLiteral("黄芪") << QStringLiteral("H");
    // A null QString compares equal to an empty one, so this row accepts either.
    QTest::newRow("茯苓, both above 座") << QStringLiteral("茯苓") << QString();
    QTest::newRow("宝座, 座 alone is Z") << QStringLiteral("宝座") << QStringLiteral("BZ");
    QTest::newRow("ascii gives nothing") << QStringLiteral("abc") << QString();
    QTest::newRow("ascii, digit, space") << QStringLiteral("A1 当") << QStringLiteral("D");
    // The emoji takes two UTF-16 units. Neither may add a letter or stop the walk before 归.
    QTest::newRow("emoji between") << QStringLiteral("当😀归") << QStringLiteral("DG");
    QTest::newRow("empty") << QString() << QString();
}

void TestProducts::pinyinCodes()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QCOMPARE(pinyinCode(text), code);
}

// These rows sit on the edges of the ranges. In GBK 啊 is B0A1 and 芭 is B0C5, so A covers the codes
// from B0A1 up to just before B0C5, where B starts.
void TestProducts::pinyinInitials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initial");
    QTest::newRow("啊 first bound") << QStringLiteral("啊") << QStringLiteral("A");
    QTest::newRow("芭 opens B") << QStringLiteral("芭") << QStringLiteral("B");
    QTest::newRow("哦") << QStringLiteral("哦") << QStringLiteral("O");
    QTest::newRow("啪") << QStringLiteral("啪") << QStringLiteral("P");
    QTest::newRow("匝") << QStringLiteral("匝") << QStringLiteral("Z");
    // 做 at D7F6 lies three codes below 座 at D7F9, the last of the characters sorted by sound. The
    // two rows together pin the upper end of Z.
    QTest::newRow("做 D7F6") << QStringLiteral("做") << QStringLiteral("Z");
    QTest::newRow("座 special case") << QStringLiteral("座") << QStringLiteral("Z");
    // The letter for 座 belongs to that one character as the whole text. With 位 after it the result
    // is empty.
    QTest::newRow("座位 whole string") << QStringLiteral("座位") << QString();
    // The full-width comma is A3AC in GBK, a two-byte code like those of the Chinese characters,
    // but below B0A1. Having two bytes is thus not enough to get a letter.
    QTest::newRow("full-width comma below 啊") << QStringLiteral("，") << QString();
    QTest::newRow("ideographic space") << QStringLiteral("\u3000") << QString();
    // B140 lies after 芭 at B0C5 and before B2C1, where C begins, so it gives B. The letter comes
    // from the place of the code, not from how the character is read.
    QTest::newRow("GBK extension B140") << gbk("\xB1\x40") << QStringLiteral("B");
    QTest::newRow("GBK extension 8140 below 啊") << gbk("\x81\x40") << QString();
    QTest::newRow("ascii letter") << QStringLiteral("a") << QString();
    QTest::newRow("emoji") << QStringLiteral("😀") << QString();
    // GBK has no code for this character, and in a QString it takes two units, as the emoji does.
    QTest::newRow("outside GBK U+20000") << QString::fromUcs4(U"\U00020000") << QString();
}

void TestProducts::pinyinInitials()
{
    QFETCH(QString, text);
    QFETCH(QString, initial);
    QCOMPARE(pinyinInitial(text), initial);
}

// Ordinary and ideographic spaces go from both ends, in any mixture, and stay between characters.
// The tab stays too, which is where this differs from QString::trimmed.
void TestProducts::trimsSpaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("plain") << QStringLiteral("当归") << QStringLiteral("当归");
    QTest::newRow("spaces") << QStringLiteral("  dg ") << QStringLiteral("dg");
    QTest::newRow("ideographic spaces") << QStringLiteral("\u3000当归 \u3000") << QStringLiteral("当归");
    QTest::newRow("inner spaces kept") << QStringLiteral(" 当 归 ") << QStringLiteral("当 归");
    QTest::newRow("tab kept") << QStringLiteral("\tdg") << QStringLiteral("\tdg");
    QTest::newRow("only spaces") << QStringLiteral(" \u3000 ") << QString();
}

void TestProducts::trimsSpaces()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(trimSearchText(text), trimmed);
}

namespace
{
// The texts are UTF-8 and are decoded with QString::fromUtf8 wherever they are used.
struct SampleProduct {
    const char* code;
    const char* name;
};

// Names and codes around the edges of the search: positions 1 to 10 and 11,
// lengths 1, 2, 9, 10 and 11, letter case, quotes and wildcard characters.
const SampleProduct Fixture[] = {
    {"dg", "当归"},
    {"DGP", "当归片"},
    {"qdg", "全当归"},
    {"czdgpx", "炒制当归片x"},
    {"gd", "归当"},
    {"d", "当"},
    {"abcdefghidg", "一二三四五六七八九当归"},
    {"abcdefghijdg", "一二三四五六七八九十当归"},
    {"abcdefghid", "一二三四五六七八九当"},
    {"abcdefghijd", "一二三四五六七八九十当"},
    {"abcdefghi", "一二三四五六七八九"},
    {"", ""},
    {"x'", "它'"},
    {"'x", "'它"},
    {"5%", "5%"},
    {"a_b", "a_b"},
    {"q\"", "say \"hi\""},
    {"%_", "%_"},
    {"\\d", "\\当"},
};

// Any column other than 品名 is searched as the code.
ProductField fieldOf(const QString& column)
{
    return column == QStringLiteral("品名") ? ProductField::Name : ProductField::Code;
}

QString columnValue(const SampleProduct& p, const QString& column)
{
    return QString::fromUtf8(column == QStringLiteral("品名") ? p.name : p.code);
}

// Searches the table and returns the values of the searched column, sorted, because the order of
// the rows is not part of what is tested. Duplicates stay, so a row listed once too often makes
// the comparison fail. A NULL becomes <null>, which keeps it apart from the product whose code and
// name are empty.
QStringList found(const QString& column, const QString& text)
{
    RowSetPtr rs = openQuery(ProductStore::search(fieldOf(column), text));
    const int c = rs->columnIndex(column);
    QStringList values;
    for (int r = 0; r < rs->recordCount(); ++r) {
        const QVariant v = rs->row(r).at(c);
        values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    values.sort();
    return values;
}

// The same search over the products held in memory.
QStringList foundInMemory(const ProductCatalog& catalog, const QString& column, const QString& text)
{
    // The catalog numbers its columns as the table does: the code is 0 and the name is 1.
    const int c = column == QStringLiteral("品名") ? 1 : 0;
    QStringList values;
    for (int index : catalog.search(fieldOf(column), text))
        values << catalog.value(index, c).toString();
    values.sort();
    return values;
}
} // namespace

// One database for every search: nothing here writes to it.
void TestProducts::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    TestDatabase& db = *m_db;
    // The code and the name are bound as parameters, since some samples contain quotes that would
    // end an SQL string.
    for (const SampleProduct& p : Fixture)
        db.exec(QStringLiteral("insert into hwxx values (?, ?, '产地', '规格', '检验员')"),
                {QString::fromUtf8(p.code), QString::fromUtf8(p.name)});
    // This product must stay out of every result, even for the empty text: NULL is not equal to an
    // empty string. In found it would show up as <null>.
    db.exec(QStringLiteral("insert into hwxx values (NULL, NULL, '甘肃', '片', '张明')"));
    // Loaded after the last insert, so that memory and table hold the same rows.
    m_catalog.load();
}

void TestProducts::search_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const QString name = QStringLiteral("品名");
    const QString code = QStringLiteral("商品编码");

    // Two characters taken from position 10 are empty when the value has at most 9, and so equal
    // the empty text. 一二三四五六七八九 has 9 and is found; with 当 added it has 10, the piece is 当, and it
    // is not.
    QTest::newRow("empty: fewer than 10 characters")
        << name << QString()
        << QStringList{"",    "%_",     "'它", "5%",   "a_b",    "say \"hi\"", "一二三四五六七八九",
                       "它'", "全当归", "当",  "当归", "当归片", "归当",       "炒制当归片x",
                       "\\当"};
    // Past the start, a piece of two characters equals a single one only where the value ends. 当
    // as the 10th and last character is found, as the 11th it is not.
    QTest::newRow("one: starts, or 2 to 10 ending with it")
        << name << QStringLiteral("当")
        << QStringList{"一二三四五六七八九当", "当", "当归", "当归片", "归当", "\\当"};
    // 当归 starts at position 10 after nine characters and is found; after ten characters it starts
    // at 11 and is not.
    QTest::newRow("two: at positions 1 to 10")
        << name << QStringLiteral("当归")
        << QStringList{"一二三四五六七八九当归", "全当归", "当归", "当归片", "炒制当归片x"};
    QTest::newRow("three: start only") << name << QStringLiteral("当归片") << QStringList{"当归片"};
    QTest::newRow("four: start only, not at position 3")
        << name << QStringLiteral("当归片x") << QStringList{};
    QTest::newRow("six: start") << name << QStringLiteral("炒制当归片x") << QStringList{"炒制当归片x"};
    // Seven characters are longer than the six compared at the start and the two compared further
    // on. Only an equal whole value could match, and the sample that starts this way has nine or
    // more.
    QTest::newRow("seven: whole value only") << name << QStringLiteral("一二三四五六七") << QStringList{};
    QTest::newRow("nine: whole value")
        << name << QStringLiteral("一二三四五六七八九") << QStringList{"一二三四五六七八九"};
    QTest::newRow("code DG finds dg")
        << code << QStringLiteral("DG") << QStringList{"abcdefghidg", "czdgpx", "dg", "DGP", "qdg"};
    QTest::newRow("code d") << code << QStringLiteral("d")
                            << QStringList{"abcdefghid", "d", "dg", "DGP", "gd", "\\d"};
    QTest::newRow("code three letters") << code << QStringLiteral("dgp") << QStringList{"DGP"};
    QTest::newRow("quote") << name << QStringLiteral("'") << QStringList{"'它", "它'"};
    QTest::newRow("double quote") << name << QStringLiteral("\"") << QStringList{"say \"hi\""};
    QTest::newRow("double quote in code") << code << QStringLiteral("\"") << QStringList{"q\""};
    // Wildcard characters stand for themselves. As a pattern, % would list every name that is not
    // NULL.
    QTest::newRow("percent") << name << QStringLiteral("%") << QStringList{"%_", "5%"};
    // a_b is not listed: its underscore is neither at the start nor at the end, and the piece from
    // position 2 is _b.
    QTest::newRow("underscore") << name << QStringLiteral("_") << QStringList{"%_"};
    QTest::newRow("percent underscore") << name << QStringLiteral("%_") << QStringList{"%_"};
    QTest::newRow("quote and text") << code << QStringLiteral("'x") << QStringList{"'x"};
    QTest::newRow("backslash") << name << QStringLiteral("\\当") << QStringList{"\\当"};
    QTest::newRow("SQL in the text") << name << QStringLiteral("' or 1=1 --") << QStringList{};
}

void TestProducts::search()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // The lists in the table are written in no particular order, while both search helpers return
    // sorted values.
    expected.sort();
    QCOMPARE(found(column, text), expected);
    QCOMPARE(foundInMemory(m_catalog, column, text), expected);
}

// The rule in full: the first one to six characters, the whole value, or the
// two characters from any position 2 to 10 equal the text, letter case
// ignored. Every piece of every stored value, in both letter cases, lists
// exactly the rows that the full rule lists.
void TestProducts::searchEqualsSixteenComparisons()
{
    // Six starts, the whole value and nine positions from 2 to 10 make the sixteen comparisons.
    for (const QString& column : {QStringLiteral("品名"), QStringLiteral("商品编码")}) {
        QStringList texts;
        for (const SampleProduct& p : Fixture) {
            const QString v = columnValue(p, column);
            // Length 0 is included, so the empty text is tried as well. 当归 gives the empty text,
            // 当, 当归 and 归. An empty value adds nothing, because the loop does not start.
            for (int from = 0; from < v.size(); ++from)
                for (int length = 0; from + length <= v.size(); ++length)
                    texts << v.mid(from, length) << v.mid(from, length).toUpper();
        }
        // Many pieces repeat, and each text left costs two queries and a search in memory.
        texts.removeDuplicates();
        for (const QString& t : std::as_const(texts)) {
            RowSetPtr rs = runFullRule(sixteenComparisons(fieldOf(column), t));
            QStringList expected;
            const int c = rs->columnIndex(column);
            for (int r = 0; r < rs->recordCount(); ++r)
                expected << rs->row(r).at(c).toString();
            expected.sort();
            // QVERIFY2 is used so that a failure names the column and the text, which no data row
            // does here.
            QVERIFY2(found(column, t) == expected, qPrintable(column + QStringLiteral(": ") + t));
            QVERIFY2(foundInMemory(m_catalog, column, t) == expected,
                     qPrintable(QStringLiteral("in memory ") + column + QStringLiteral(": ") + t));
        }
    }
}

// What this program writes reaches the products held in memory: the rows
// read back, and what the search finds, stay those of the table.
void TestProducts::catalogFollowsWrites()
{
    TestDatabase db;
    // The length is more than 16 bits can count, so a length or offset kept in 16 bits would fail
    // here.
    const QString longName = QString(70000, QChar(u'长'));
    db.exec(QStringLiteral("insert into hwxx values ('dg', '当归', '甘肃', NULL, '张明'), "
                           "('hq', '黄芪', '山西', '片', '李华'), (NULL, ?, '', '段', NULL)"),
            {longName});
    ProductCatalog catalog;
    catalog.load();
    QCOMPARE(catalog.size(), 3);
    // The extra parentheses are needed: the commas inside the braces would otherwise split the
    // arguments of the macro.
    QCOMPARE(catalog.row(0), (Row{"dg", "当归", "甘肃", QVariant(), "张明"}));
    QCOMPARE(catalog.value(2, 1).toString(), longName);
    // NULL and the empty string must stay apart in memory: the code of this row is NULL, its
    // origin is empty.
    QVERIFY(catalog.value(2, 0).isNull());
    QVERIFY(!catalog.value(2, 2).isNull());

    catalog.replace(0, Row{"DG", "当归片", QVariant(), "片", "张明"});
    catalog.append(99, Row{"dgp", "当归片", "甘肃", "片", "王芳"});
    // Removing index 1 moves the later rows down by one. The long name goes from 2 to 1 and the
    // appended product from 3 to 2, taking its row id 99 along.
    catalog.remove(1);
    QCOMPARE(catalog.size(), 3);
    QCOMPARE(catalog.row(0), (Row{"DG", "当归片", QVariant(), "片", "张明"}));
    QCOMPARE(catalog.value(1, 1).toString(), longName);
    QCOMPARE(catalog.value(1, 3).toString(), QStringLiteral("段"));
    QCOMPARE(catalog.rowId(2), 99);
    QCOMPARE(catalog.row(2), (Row{"dgp", "当归片", "甘肃", "片", "王芳"}));
    // Both the replaced and the appended product are found, DG at index 0 and dgp at 2, so the
    // search follows the new values and the new positions.
    QCOMPARE(catalog.search(ProductField::Code, QStringLiteral("dg")), (QVector<int>{0, 2}));
    QCOMPARE(catalog.search(ProductField::Name, QStringLiteral("长长")), (QVector<int>{1}));
    QCOMPARE(catalog.search(ProductField::Name, QStringLiteral("黄芪")), QVector<int>{});
}

// Products read in the background are used once the first window needs
// them; a change another copy made since is seen then.
void TestProducts::preloadedCatalogSeesLaterChanges()
{
    TestDatabase db;
    db.exec(QStringLiteral("insert into hwxx values ('dg', '当归', '甘肃', '片', '张明')"));
    // First the plain case: nothing is written after preload, and ensureCurrent must leave the one
    // product in place.
    ProductCatalog quiet;
    quiet.preload();
    quiet.ensureCurrent();
    QCOMPARE(quiet.size(), 1);

    ProductCatalog catalog;
    catalog.preload();
    db.exec(QStringLiteral("insert into hwxx values ('hq', '黄芪', '山西', '片', '李华')"));
    // Whether or not the background read already caught the second product, two must be held after
    // this call.
    catalog.ensureCurrent();
    QCOMPARE(catalog.size(), 2);
    QCOMPARE(catalog.search(ProductField::Code, QStringLiteral("hq")), QVector<int>{1});
}

void TestProducts::catalogReadsAnewForOtherCopiesOnly_data()
{
    QTest::addColumn<bool>("preloaded");
    QTest::newRow("read when first needed") << false;
    QTest::newRow("read in the background") << true;
}

// The program's own writes, a label queued and a product added, leave the
// products held as they are: reading them all anew would be a long pause in
// the next keystroke of a search over a large table. Another copy's write
// is seen at the next look.
void TestProducts::catalogReadsAnewForOtherCopiesOnly()
{
    QFETCH(bool, preloaded);
    TestDatabase db;
    db.exec(QStringLiteral("insert into hwxx values ('dg', '当归', '甘肃', '片', '张明')"));
    ProductCatalog catalog;
    if (preloaded)
        catalog.preload();
    else
        catalog.load();
    catalog.ensureCurrent();
    // Made after the first ensureCurrent, so that signals from the first reading are not counted.
    QSignalSpy readAnew(&catalog, &ProductCatalog::reloaded);

    PrintQueue queue;
    queue.load();
    QCOMPARE(queue.appendCopies({"当归", "甘肃", "片", "1kg", "A1", "张明", "2026"}, 1, 16),
             PrintQueue::Append::Stored);
    catalog.ensureCurrent();
    // The new product is held at once, without a reload: the size below is 2 while the signal
    // count is still 0.
    QCOMPARE(catalog.appendProduct({"gc", "甘草", "内蒙古", "段", "王芳"}), 1);
    catalog.ensureCurrent();
    QCOMPARE(readAnew.count(), 0);
    QCOMPARE(catalog.size(), 2);

    // A write through db stands for another copy of the program. The reload finds 甘草 in the table
    // too, which puts the new product at index 2.
    db.exec(QStringLiteral("insert into hwxx values ('hq', '黄芪', '山西', '片', '李华')"));
    catalog.ensureCurrent();
    QCOMPARE(readAnew.count(), 1);
    QCOMPARE(catalog.size(), 3);
    QCOMPARE(catalog.search(ProductField::Code, QStringLiteral("hq")), QVector<int>{2});
    // Confirms that the label really was stored, so the count of 0 above was not reached for want
    // of a write.
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from back")).toInt(), 1);
}

// The statements in before run ahead of the first load, those in change after it. The catalog thus
// starts from the state that before leaves.
void TestProducts::catalogReadsAnewWhenTheProductsChanged_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<bool>("readAnew");
    const QString queueLabel = QStringLiteral(
        "insert into back values ('当归', '甘肃', '片', '1kg', 'A1', '张明', '2026', NULL, 1)");
    QTest::newRow("a label queued") << QStringList() << QStringList{queueLabel} << false;
    QTest::newRow("a product added") << QStringList()
                                     << QStringList{QStringLiteral(
                                            "insert into hwxx values ('hq', '黄芪', '山西', '片', '李华')")}
                                     << true;
    // The number of products stays the same here, so comparing row counts would miss the change.
    QTest::newRow("a product changed")
        << QStringList() << QStringList{QStringLiteral("update hwxx set 产地 = '岷县' where 商品编码 = 'dg'")}
        << true;
    QTest::newRow("a product removed")
        << QStringList() << QStringList{QStringLiteral("delete from hwxx where 商品编码 = 'dg'")} << true;
    // Whatever took a trigger away, the count no longer follows every change.
    QTest::newRow("a trigger dropped, then a product changed")
        << QStringList()
        << QStringList{QStringLiteral("drop trigger tagmill_hwxx_changed"),
                       QStringLiteral("update hwxx set 产地 = '岷县' where 商品编码 = 'dg'")}
        << true;
    // A file made before files kept the count: every change by another copy
    // is read anew.
    QTest::newRow("no count kept, a label queued")
        << QStringList{QStringLiteral("drop trigger tagmill_hwxx_added"),
                       QStringLiteral("drop trigger tagmill_hwxx_changed"),
                       QStringLiteral("drop trigger tagmill_hwxx_removed"),
                       QStringLiteral("drop table tagmill_changes")}
        << QStringList{queueLabel} << true;
}

// Another copy's change to the file reads the products anew only when it
// was a change to the products, as the count the file keeps of them tells.
void TestProducts::catalogReadsAnewWhenTheProductsChanged()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, change);
    QFETCH(bool, readAnew);
    TestDatabase db;
    db.exec(QStringLiteral("insert into hwxx values ('dg', '当归', '甘肃', '片', '张明')"));
    for (const QString& sql : before)
        db.exec(sql);
    ProductCatalog catalog;
    catalog.load();
    QSignalSpy readAgain(&catalog, &ProductCatalog::reloaded);

    for (const QString& sql : change)
        db.exec(sql);
    catalog.ensureCurrent();
    QCOMPARE(readAgain.count(), readAnew ? 1 : 0);
    // The rows are compared even where no reload is expected, so a reload wrongly left out shows
    // up as a difference in the data. The sizes are checked first, which keeps stored.at within
    // range. After the removal both are empty and the loop does nothing.
    const QVector<QVector<QVariant>> stored = db.rows(QStringLiteral("select * from hwxx"));
    QCOMPARE(catalog.size(), stored.size());
    for (int index = 0; index < catalog.size(); ++index)
        QCOMPARE(catalog.row(index), stored.at(index));
    // Nothing more is read until the file changes again.
    catalog.ensureCurrent();
    // This holds for the rows without a trigger or a count as well: their absence alone must not
    // cause a second read.
    QCOMPARE(readAgain.count(), readAnew ? 1 : 0);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestProducts)
#include "tst_products.moc"
