#include "data/fonts.h"

#include <QStringList>

void Fonts::installSubstitutions()
{
    const QStringList ming{QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                           QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    const QStringList kai{QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN"),
                          QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    for (const QString& name : {Song, QStringLiteral("新宋体"), QStringLiteral("SimSun")})
        QFont::insertSubstitutions(name, ming);
    for (const QString& name : {Kai, QStringLiteral("楷体"), QStringLiteral("KaiTi")})
        QFont::insertSubstitutions(name, kai);
}

QFont Fonts::song(double pointSize)
{
    QFont f(Song);
    f.setPointSizeF(pointSize);
    return f;
}

QFont Fonts::kai(double pointSize)
{
    QFont f(Kai);
    f.setPointSizeF(pointSize);
    return f;
}
