#include "products/pinyin.h"

#include <QByteArray>
#include <QStringEncoder>
#include <QStringView>
#include <array>

namespace
{
// The 24 boundary characters, then the letter of each interval they open.
const QString PinyinTable = QStringLiteral("啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝座"
                                           "ABCDEFGHJKLMNOPQRSTWXYZZ");
constexpr int Boundaries = 24;

constexpr qint16 QuestionMark = 63;

// The code-page-936 code of one character as a signed 16-bit number: two-byte
// codes come out negative, one-byte codes as the byte. A character the code
// page cannot write counts as "?".
qint16 codeOf(QStringView character)
{
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(character);
    if (gbk.hasError() || bytes.isEmpty())
        return QuestionMark;
    const auto first = static_cast<unsigned char>(bytes.at(0));
    if (bytes.size() == 1)
        return static_cast<qint16>(first);
    const auto second = static_cast<unsigned char>(bytes.at(1));
    return static_cast<qint16>(first * 256 + second - 65536);
}

// The first character of s, a surrogate pair counted as one.
QStringView firstCharacter(const QString& s)
{
    if (s.size() >= 2 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate())
        return QStringView(s).left(2);
    return QStringView(s).left(1);
}

const std::array<qint16, Boundaries>& boundaryCodes()
{
    static const std::array<qint16, Boundaries> codes = [] {
        std::array<qint16, Boundaries> c{};
        for (int i = 0; i < Boundaries; ++i)
            c[i] = codeOf(QStringView(PinyinTable).mid(i, 1));
        return c;
    }();
    return codes;
}
} // namespace

QString pinyinInitial(const QString& s)
{
    QString result;
    if (s == QStringLiteral("座"))
        result = QStringLiteral("Z");
    const qint16 c = codeOf(firstCharacter(s));
    const auto& codes = boundaryCodes();
    for (int i = 0; i + 1 < Boundaries; ++i) {
        if (c >= codes[i] && c < codes[i + 1]) {
            result = PinyinTable.at(Boundaries + i);
            break;
        }
    }
    return result;
}

QString pinyinCode(const QString& t)
{
    QString result;
    for (int i = 0; i < t.size(); ++i) {
        const bool pair = t.at(i).isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate();
        result += pinyinInitial(t.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return result;
}
