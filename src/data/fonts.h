#pragma once

#include <QByteArray>
#include <QFont>

// The Chinese faces the program names (宋体 for the sheet and the grids,
// 楷体_GB2312 for titles) are Windows fonts. Where they are missing, the
// AR PL Ming and Kai faces stand in, so the glyphs keep their mainland forms.
namespace Fonts
{
inline const QString Song = QStringLiteral("宋体");
inline const QString Kai = QStringLiteral("楷体_GB2312");
// The windows' own Song face: Noto Serif CJK SC's outlines for the
// characters in everyday use, in a file that opens in a fraction of the
// time the full face takes and draws each new character faster. The
// windows ask for it before Noto Serif CJK SC, which draws what it lacks.
inline const QString OwnSong = QStringLiteral("Tagmill Song");
inline constexpr char OwnSongFile[] = "TagmillSong-Regular.otf";

// Adds the own faces in the folder to the application's fonts, once the
// application object exists.
void addOwnFaces(const QByteArray& folder);

void installSubstitutions();
// The installed fonts have been listed in Qt's font database (see
// FontWarmUp): from now on the windows' faces name only the installed ones.
void setListed();
// A fontconfig rule that puts the full face, then the AR PL Ming face,
// behind the own one. Once it is in the configuration (setOwnFaceBacked()),
// a window's font names the own face alone.
QByteArray ownFaceBackingRule();
void setOwnFaceBacked();
// 宋体 as it prints on the sheet.
QFont song(double pointSize);
// 宋体 for the windows.
QFont screenSong(double pointSize);
QFont kai(double pointSize);
// Notes printed beside the sheet (the alignment page): letters and digits
// that read right on paper, Chinese in the Ming face.
QFont paperNotes(double pointSize);
} // namespace Fonts
