#include "data/dberror.h"
#include "data/productcatalog.h"
#include "data/productstore.h"
#include "data/rowset.h"
#include "entry/copycount.h"
#include "products/pinyin.h"
#include "products/searchtext.h"
#include "support/testdatabase.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QtTest>
#include <iconv.h>
#include <optional>
#include <set>
#include <vector>

// Arbitrary text, drawn from a fixed seed so that a failure repeats, through
// the functions that take whatever the user types: the pinyin code, the copy
// count and the product search. Nothing may crash, and each result keeps to
// its rules.
namespace
{
constexpr quint32 Seed = 20240917;

using Chars = std::vector<char32_t>;

// The characters of a text as the user sees them: a surrogate pair is one
// character, and a surrogate without its partner is no character at all and
// reads as the replacement character, as any UTF-8 or UCS-4 form writes it.
Chars charsOf(const QString& s)
{
    Chars out;
    for (int i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(u, s.at(i + 1).unicode()));
            ++i;
        } else {
            out.push_back(QChar::isSurrogate(u) ? char32_t(0xFFFD) : char32_t(u));
        }
    }
    return out;
}

// Kinds of characters a user can get into a box by typing or pasting.
class TextSource
{
public:
    explicit TextSource(quint32 seed) : m_random(seed) {}

    int below(int n) { return int(m_random.bounded(quint32(n))); }
    bool chance(int percent) { return below(100) < percent; }

    QString character()
    {
        switch (below(16)) {
        case 0:
            return QChar(char16_t(0x20 + below(0x5F))); // printable ASCII
        case 1: {
            const int c = below(0x41); // C0 controls, DEL and C1 controls
            return QChar(char16_t(c < 0x20 ? c : 0x7F + (c - 0x20)));
        }
        case 2:
            return QChar(char16_t((chance(50) ? u'a' : u'A') + below(26)));
        case 3:
            return oneOf(QStringLiteral("'\"%_\\[]*?;-\t\n\r "));
        case 4:
            return QChar(char16_t(0x4E00 + below(0x9FA6 - 0x4E00))); // common CJK
        case 5:
            return nearBoundary();
        case 6:
            return gbkExtension();
        case 7:
            return QChar(char16_t(chance(50) ? 0x3000 + below(0x40) : 0xFF01 + below(0x5E))); // full width
        case 8:
            return fromCodePoint(0x1F300 + below(0x1FAFF - 0x1F300)); // emoji
        case 9:
            return fromCodePoint(0x20000 + below(0x2A6DF - 0x20000)); // CJK extension B
        case 10:
            return fromCodePoint(0x10000 + below(0x110000 - 0x10000)); // any plane above the first
        case 11:
            return QChar(char16_t(0xD800 + below(0x400))); // a high surrogate alone
        case 12:
            return QChar(char16_t(0xDC00 + below(0x400))); // a low surrogate alone
        case 13: {
            static const char16_t specials[] = {0xFEFF, 0xFFFD, 0xFFFE, 0xFFFF, 0xFDD0,
                                                0x200B, 0x0301, 0x202E, 0x00A0, 0x0000};
            return QChar(specials[below(std::size(specials))]);
        }
        case 14:
            return QChar(char16_t(below(0x10000))); // any unit of the first plane
        default:
            return oneOf(QStringLiteral("当归黄芪座啊dDgG"));
        }
    }

    // One character of the given ones.
    QString oneOf(const QString& characters)
    {
        const QList<uint> list = characters.toUcs4();
        const char32_t c = list.at(below(int(list.size())));
        return QString::fromUcs4(&c, 1);
    }

    // Mostly short texts, sometimes long ones.
    QString text()
    {
        const int kind = below(100);
        const int length = kind < 5    ? 0
                           : kind < 45 ? 1 + below(3)
                           : kind < 90 ? 4 + below(9)
                           : kind < 99 ? 13 + below(28)
                                       : 1000 + below(11000);
        return text(length);
    }

    QString text(int length)
    {
        QString s;
        for (int i = 0; i < length; ++i)
            s += character();
        return s;
    }

private:
    // A first-level character next to one of the boundaries of the initials.
    QString nearBoundary()
    {
        static const quint16 boundaries[] = {0xB0A1, 0xB0C5, 0xB2C1, 0xB4EE, 0xB6EA, 0xB7A2, 0xB8C1, 0xB9FE,
                                             0xBBF7, 0xBFA6, 0xC0AC, 0xC2E8, 0xC4C3, 0xC5B6, 0xC5BE, 0xC6DA,
                                             0xC8BB, 0xC8F6, 0xCBFA, 0xCDDA, 0xCEF4, 0xD1B9, 0xD4D1, 0xD7F9};
        const int code = boundaries[below(std::size(boundaries))] + below(3) - 1;
        return gbk(quint16(code));
    }

    QString gbkExtension()
    {
        int trail = 0x40 + below(0xFF - 0x40);
        if (trail == 0x7F)
            trail = 0x80;
        return gbk(quint16((0x81 + below(0xFE - 0x81 + 1)) * 256 + trail));
    }

    static QString gbk(quint16 code)
    {
        const char bytes[] = {char(code >> 8), char(code & 0xFF)};
        QStringDecoder decoder("GBK");
        return decoder.decode(QByteArrayView(bytes, 2));
    }

    static QString fromCodePoint(int c)
    {
        const char32_t one = char32_t(c);
        return QString::fromUcs4(&one, 1);
    }

    QRandomGenerator m_random;
};

// The two-byte code-page-936 code of one character by glibc's own table,
// or nothing when the code page writes it with one byte or not at all.
std::optional<quint16> gbkCode(char32_t c)
{
    static iconv_t cd = iconv_open("GBK", "UTF-32LE");
    char in[4] = {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), char(c >> 24)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = sizeof in;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || outPtr - out != 2)
        return std::nullopt;
    return quint16(quint8(out[0]) * 256 + quint8(out[1]));
}

const QString Initials = QStringLiteral("ABCDEFGHJKLMNOPQRSTWXYZ");

// The search's rule, written out from the sixteen comparisons: the first one
// to six characters, the whole value, or the two characters from position 2
// to 10 equal the text; equality ignores the case of A to Z, as the columns'
// collation does; a missing value is never listed.
char32_t folded(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

bool same(const Chars& a, const Chars& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

Chars leftOf(const Chars& c, size_t n)
{
    return Chars(c.begin(), c.begin() + std::min(n, c.size()));
}

Chars midOf(const Chars& c, size_t start, size_t length)
{
    if (start - 1 >= c.size())
        return {};
    return Chars(c.begin() + (start - 1), c.begin() + std::min(start - 1 + length, c.size()));
}

bool listed(const std::optional<Chars>& value, const Chars& t)
{
    if (!value)
        return false;
    for (size_t n = 1; n <= 6; ++n)
        if (same(leftOf(*value, n), t))
            return true;
    if (same(*value, t))
        return true;
    for (size_t k = 2; k <= 10; ++k)
        if (same(midOf(*value, k, 2), t))
            return true;
    return false;
}

struct RandomProduct {
    std::optional<QString> code;
    std::optional<QString> name;
};

QString shown(const QString& s)
{
    QString out;
    for (char32_t c : charsOf(s.left(40)))
        out += c >= 0x20 && c < 0x7F ? QString(QChar(char16_t(c)))
                                     : QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    return s.size() > 40 ? out + QStringLiteral("…(%1)").arg(s.size()) : out;
}
} // namespace

class TestRandomText : public QObject
{
    Q_OBJECT
private slots:
    void pinyinCodeHoldsOnlyInitials();
    void copyCountStaysInRange();
    void copyCountReadsTheLeadingWholeNumber();
    void productSearchListsWhatTheRuleAllows();
};

void TestRandomText::pinyinCodeHoldsOnlyInitials()
{
    TextSource source(Seed);
    for (int i = 0; i < 2000; ++i) {
        const QString t = source.text();
        const QString code = pinyinCode(t);
        QVERIFY2(code.size() <= qsizetype(charsOf(t).size()), qPrintable(shown(t)));
        for (QChar letter : code)
            QVERIFY2(Initials.contains(letter), qPrintable(shown(t) + QStringLiteral(" gave ") + code));

        // One character has an initial exactly when the code page writes it
        // with two bytes from 啊 (B0A1) up to the last one before 座 (D7F9),
        // or it is 座 itself.
        const QString one = source.character();
        const QString initial = pinyinInitial(one);
        const Chars chars = charsOf(one);
        const std::optional<quint16> gbk = chars.size() == 1 ? gbkCode(chars.front()) : std::nullopt;
        const bool hasInitial = one == QStringLiteral("座") || (gbk && *gbk >= 0xB0A1 && *gbk < 0xD7F9);
        QVERIFY2(initial.size() == (hasInitial ? 1 : 0),
                 qPrintable(shown(one) + QStringLiteral(" gave ") + initial));
        QVERIFY2(initial.isEmpty() || Initials.contains(initial), qPrintable(shown(one)));
    }
}

void TestRandomText::copyCountStaysInRange()
{
    TextSource source(Seed + 1);
    for (int i = 0; i < 3000; ++i) {
        QString t = source.text();
        // Texts that begin like numbers reach the reading's later steps.
        if (source.chance(50))
            t.prepend(QString::number(source.below(80000) - 40000) +
                      QString(QStringLiteral(".e-+ 5")).left(source.below(7)));
        const std::optional<int> count = readCopyCount(t);
        QVERIFY2(!count || (*count >= -32768 && *count <= 32767), qPrintable(shown(t)));
    }
}

// A whole number, maybe with quarters, with blanks anywhere and any text
// after it that cannot continue a number, reads as that number rounded
// halves to even, or as nothing outside -32768 ... 32767.
void TestRandomText::copyCountReadsTheLeadingWholeNumber()
{
    TextSource source(Seed + 2);
    const QString blanks = QStringLiteral(" \t\n");
    const auto someBlanks = [&] {
        QString s;
        while (source.chance(25))
            s += blanks.at(source.below(3));
        return s;
    };
    for (int i = 0; i < 2000; ++i) {
        const bool negative = source.chance(30);
        const qint64 whole = source.chance(10) ? qint64(source.below(1 << 30)) * 1000 : source.below(40000);
        const int quarters = source.chance(50) ? source.below(4) : 0;

        QString t = someBlanks();
        if (negative)
            t += QLatin1Char('-') + someBlanks();
        else if (source.chance(20))
            t += QLatin1Char('+') + someBlanks();
        for (QChar digit : QString::number(whole))
            t += digit + someBlanks();
        static const char* const fractions[] = {"", ".25", ".5", ".75"};
        t += QLatin1String(fractions[quarters]);
        t += QStringLiteral("件") + source.text();

        // Round half to even, in quarters.
        qint64 rounded = whole;
        if (quarters == 3 || (quarters == 2 && whole % 2 == 1))
            ++rounded;
        if (negative)
            rounded = -rounded;
        const std::optional<int> count = readCopyCount(t);
        if (rounded >= -32768 && rounded <= 32767) {
            QVERIFY2(count, qPrintable(shown(t)));
            QVERIFY2(*count == rounded, qPrintable(shown(t) + QStringLiteral(" read %1").arg(*count)));
        } else {
            QVERIFY2(!count, qPrintable(shown(t)));
        }
    }
}

void TestRandomText::productSearchListsWhatTheRuleAllows()
{
    TestDatabase db;
    TextSource source(Seed + 3);

    // A small table whose values share characters, so that searches find
    // something; a few values are missing. Three characters no user types
    // stay out of the comparison: the database's LIKE, length() and
    // letter-case equality end a text at U+0000, and it reads the
    // noncharacters U+FFFE and U+FFFF as U+FFFD in LIKE and when it hands
    // a text back. The table holds none of them, and a search text that
    // holds one must only run.
    const auto outsideTheRule = [](const QString& text) {
        return text.contains(QChar(0)) || text.contains(QChar(0xFFFE)) || text.contains(QChar(0xFFFF));
    };
    const auto value = [&]() -> std::optional<QString> {
        if (source.chance(8))
            return std::nullopt;
        QString v = QStringLiteral(""); // empty, not Null
        // Lengths around ten, where the rule changes, come often.
        const int length = source.chance(50) ? 8 + source.below(5) : source.below(16);
        for (int i = 0; i < length; ++i)
            v += source.chance(70) ? source.oneOf(QStringLiteral("dDgG当归%_'\\😀")) : source.character();
        return v.remove(QChar(0)).remove(QChar(0xFFFE)).remove(QChar(0xFFFF));
    };
    std::vector<RandomProduct> products;
    RowSetPtr table = openQuery(ProductStore::all());
    for (int i = 0; i < 40; ++i) {
        RandomProduct p{value(), value()};
        // Now and then the name before in upper case.
        if (i % 5 == 4 && products[i - 1].name)
            p.name = products[i - 1].name->toUpper();
        table->addNew();
        table->setField(0, p.code ? QVariant(*p.code) : QVariant());
        table->setField(1, p.name ? QVariant(*p.name) : QVariant());
        table->setField(4, QString::number(i));
        table->update();
        products.push_back(p);
    }

    // What is stored is what was given, character for character.
    const auto stored = db.rows(QStringLiteral("select 商品编码, 品名 from hwxx order by rowid"));
    QCOMPARE(stored.size(), qsizetype(products.size()));
    for (size_t i = 0; i < products.size(); ++i) {
        const std::optional<QString> given[] = {products[i].code, products[i].name};
        for (int c = 0; c < 2; ++c) {
            const QVariant v = stored.at(i).at(c);
            QVERIFY2(v.isNull() == !given[c], qPrintable(QString::number(i)));
            if (given[c])
                QVERIFY2(charsOf(v.toString()) == charsOf(*given[c]),
                         qPrintable(shown(*given[c]) + QStringLiteral(" stored as ") + shown(v.toString())));
        }
    }

    ProductCatalog catalog;
    catalog.load();
    const QString columns[] = {QStringLiteral("商品编码"), QStringLiteral("品名")};
    for (int i = 0; i < 400; ++i) {
        const int column = i % 2;
        // Beginnings, ends and other pieces of stored values in any letter
        // case, and arbitrary texts.
        QString t;
        const std::optional<QString>& from =
            column == 0 ? products[source.below(40)].code : products[source.below(40)].name;
        if (from && source.chance(60)) {
            const int size = int(from->size());
            const int length = source.chance(25) ? size : source.below(8);
            const int where = source.below(3);
            const int start = where == 0   ? 0
                              : where == 1 ? std::max(0, size - length)
                                           : source.below(size + 1);
            t = from->mid(start, length);
            for (QChar& c : t)
                if (source.chance(30))
                    c = c.isUpper() ? c.toLower() : c.toUpper();
        } else {
            t = source.text();
        }

        const Query search = ProductStore::search(column == 0 ? ProductField::Code : ProductField::Name, t);
        RowSetPtr rows;
        try {
            rows = openQuery(search);
        } catch (const DbError& e) {
            QFAIL(qPrintable(shown(t) + QStringLiteral(": ") + e.description()));
        }
        const QVector<int> inMemory =
            catalog.search(column == 0 ? ProductField::Code : ProductField::Name, t);
        if (outsideTheRule(t))
            continue;
        std::set<int> foundInMemory;
        for (int index : inMemory)
            foundInMemory.insert(catalog.value(index, 4).toInt());
        std::set<int> found;
        for (int r = 0; r < rows->recordCount(); ++r)
            found.insert(rows->row(r).at(4).toInt());

        std::set<int> expected;
        const Chars text = charsOf(t);
        for (size_t p = 0; p < products.size(); ++p) {
            const std::optional<QString>& v = column == 0 ? products[p].code : products[p].name;
            if (listed(v ? std::optional<Chars>(charsOf(*v)) : std::nullopt, text))
                expected.insert(int(p));
        }
        QVERIFY2(found == expected, qPrintable(columns[column] + QStringLiteral(": ") + shown(t)));
        QVERIFY2(foundInMemory == expected, qPrintable(QStringLiteral("in memory ") + columns[column] +
                                                       QStringLiteral(": ") + shown(t)));
    }
}

QTEST_GUILESS_MAIN(TestRandomText)
#include "tst_randomtext.moc"
