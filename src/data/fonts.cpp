#include "data/fonts.h"

#include <QStringList>

void Fonts::installSubstitutions()
{
    const QStringList ming{QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                           QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    const QStringList kai{QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN"),
                          QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    for (const QString& name : {Song, QStringLiteral("新宋体")})
        QFont::insertSubstitutions(name, ming);
    for (const QString& name : {Kai, QStringLiteral("楷体")})
        QFont::insertSubstitutions(name, kai);
}

QFont Fonts::song(double pointSize)
{
    QFont f(Song);
    f.setPointSizeF(pointSize);
    return f;
}

// Where the Windows faces are missing, the AR PL faces draw Latin letters
// too narrow to read on screen ("Label1" looks like "Labe11"): letters and
// digits come from DejaVu Serif there, and Chinese from the Ming or Kai face.
static QFont screenFont(const QString& windowsFace, const QString& chineseFace, double pointSize)
{
    QFont f;
    f.setFamilies(
        {windowsFace, QStringLiteral("DejaVu Serif"), chineseFace, QStringLiteral("Noto Serif CJK SC")});
    f.setPointSizeF(pointSize);
    return f;
}

QFont Fonts::screenSong(double pointSize)
{
    return screenFont(QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"), pointSize);
}

QFont Fonts::kai(double pointSize)
{
    return screenFont(QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN"), pointSize);
}
