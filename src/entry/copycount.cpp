#include "entry/copycount.h"

#include <QLocale>
#include <cmath>

namespace
{
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The leading number of the text, blanks taken out, written out in full
// ("-0.5e1") for QLocale::c() to read; empty when the text does not start
// with a number.
QString leadingNumber(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            s += c;

    int i = 0;
    const auto take = [&](auto accept) {
        QString part;
        while (i < s.size() && accept(s.at(i)))
            part += s.at(i++);
        return part;
    };
    const auto isSign = [](QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); };

    QString sign;
    if (i < s.size() && isSign(s.at(i)))
        sign = s.at(i++);
    const QString whole = take(isDigit);
    QString fraction;
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        ++i;
        fraction = take(isDigit);
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return QString();

    // An exponent counts only when digits follow it: "2e" is 2.
    QString exponent;
    if (i + 1 < s.size() && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        QString expSign;
        if (isSign(s.at(j)))
            expSign = s.at(j++);
        i = j;
        const QString expDigits = take(isDigit);
        if (!expDigits.isEmpty())
            exponent = QLatin1Char('e') + expSign + expDigits;
    }
    return sign + (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') +
           (fraction.isEmpty() ? QStringLiteral("0") : fraction) + exponent;
}
} // namespace

std::optional<int> readCopyCount(const QString& text)
{
    const QString number = leadingNumber(text);
    if (number.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // The number is well formed, so a refusal means it overflows a double.
    if (!ok)
        return std::nullopt;
    // nearbyint rounds in the default mode, to nearest with halves to even.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return std::nullopt;
    return static_cast<int>(rounded);
}
