#include "data/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>
#include <atomic>

void Fonts::addOwnFaces(const QByteArray& folder)
{
    if (!folder.isEmpty())
        QFontDatabase::addApplicationFont(QFile::decodeName(folder + '/' + OwnSongFile));
}

// The installed faces the windows, the sheet and its notes fall back on.
static const QString FullSong = QStringLiteral("Noto Serif CJK SC");
static const QString MingSong = QStringLiteral("AR PL UMing CN");
static const QString MingKai = QStringLiteral("AR PL UKai CN");

void Fonts::installSubstitutions()
{
    const QStringList ming{QStringLiteral("SimSun"), MingSong, FullSong, QStringLiteral("Noto Sans CJK SC")};
    const QStringList kai{QStringLiteral("KaiTi"), MingKai, FullSong, QStringLiteral("Noto Sans CJK SC")};
    for (const QString& name : {Song, QStringLiteral("新宋体")})
        QFont::insertSubstitutions(name, ming);
    for (const QString& name : {Kai, QStringLiteral("楷体")})
        QFont::insertSubstitutions(name, kai);
}

// Where the Windows faces are missing, the windows take one face for
// Chinese and Latin alike, so that letters and digits match the characters
// beside them in size and weight: Noto Serif CJK, a Song face whose Latin
// letters are drawn to go with it, first from the program's own file of it.
// (The AR PL faces draw Latin letters too narrow to read on screen, "Label1"
// looks like "Labe11"; a second face for them stands out larger.) The sheet
// keeps the AR PL Ming face.
//
// Once the fonts have been listed, only the faces installed are asked for: a
// face asked for and missing (the Windows faces, here) costs a search
// through all the fonts for a stand-in each time a new size or script is
// drawn, though the next face in the list is the one drawn.
//
// A font that names more than one family makes Qt work out, at its first
// use, which faces draw what the first one lacks: a sort of every installed
// font, once for Latin and once for Chinese, half a millisecond of the
// start. A font naming the own face alone is only looked behind when a
// character is missing from it, and then the configuration's rule puts the
// full face first.
static std::atomic<bool> fontsListed{false};
static std::atomic<bool> ownFaceBacked{false};

void Fonts::setListed()
{
    fontsListed = true;
}

QByteArray Fonts::ownFaceBackingRule()
{
    return "<?xml version=\"1.0\"?><fontconfig><alias binding=\"same\"><family>" + OwnSong.toUtf8() +
           "</family><accept><family>" + FullSong.toUtf8() + "</family><family>" + MingSong.toUtf8() +
           "</family></accept></alias></fontconfig>";
}

void Fonts::setOwnFaceBacked()
{
    ownFaceBacked = true;
}

// Those of the families wanted that are installed, in the order wanted.
static QStringList installedOf(const QStringList& wanted)
{
    const QStringList installedFamilies = QFontDatabase::families();
    QStringList families;
    for (const QString& family : wanted)
        if (installedFamilies.contains(family, Qt::CaseInsensitive))
            families << family;
    return families;
}

// Once the fonts are listed, the sheet names 宋体 and the faces that stand
// in for it, those installed, in the same order. They draw every character
// from the face 宋体 itself would, a rare one too, but a font naming 宋体
// where it is missing makes Qt look for it among the fonts' other names and
// sort the fonts for a stand-in before it takes the next name: a fifth of
// the work of drawing a full sheet's first texts.
QFont Fonts::song(double pointSize)
{
    QFont f(Song);
    if (fontsListed) {
        static const QStringList faces = installedOf(QStringList{Song} + QFont::substitutes(Song));
        if (!faces.isEmpty())
            f.setFamilies(faces);
    }
    f.setPointSizeF(pointSize);
    return f;
}

static QFont screenFont(const QStringList& wanted, double pointSize)
{
    QStringList families;
    if (fontsListed) {
        families = installedOf(wanted);
        if (ownFaceBacked && !families.isEmpty() && families.first() == Fonts::OwnSong)
            families = QStringList{Fonts::OwnSong};
    }
    QFont f;
    f.setFamilies(families.isEmpty() ? wanted : families);
    f.setPointSizeF(pointSize);
    return f;
}

// The windows' Chinese, letters and digits need none of the face's
// OpenType features: without them the first text of a start does not wait
// for the face's large feature tables to be read (2-3 ms), and every grid
// cell is drawn sooner. Scripts that cannot be drawn without shaping are
// still shaped. Paper keeps the features: the sheet and its notes are drawn
// as the face designs them.
static QFont unshaped(QFont f)
{
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QFont Fonts::screenSong(double pointSize)
{
    return unshaped(screenFont({QStringLiteral("SimSun"), OwnSong, FullSong, MingSong}, pointSize));
}

QFont Fonts::kai(double pointSize)
{
    // Where KaiTi is missing, no Kai face draws readable Latin letters (the
    // AR PL Kai face's "Tagmill" reads "Tagmi11", and DejaVu Serif's l looks
    // like a 1 at title size): the titles, which are Latin, take the
    // windows' own Song face, already loaded for everything else.
    return unshaped(screenFont({QStringLiteral("KaiTi"), OwnSong, FullSong, MingKai}, pointSize));
}

QFont Fonts::paperNotes(double pointSize)
{
    return screenFont({QStringLiteral("DejaVu Sans"), MingSong}, pointSize);
}
