#include "data/delivereddatabase.h"
#include "data/fonts.h"
#include "shell/fontwarmup.h"
#include "support/testprogram.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

namespace
{
const QString FullFace = QStringLiteral("Noto Serif CJK SC");

QString ownFaceFile()
{
    return QStringLiteral(TAGMILL_OWN_FACES "/") + QLatin1String(Fonts::OwnSongFile);
}

// The family each character of the text is drawn from, in the font given.
QStringList drawnFrom(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (int i = 0; i < text.size(); i += QChar::isHighSurrogate(text.at(i).unicode()) ? 2 : 1) {
        const QList<QGlyphRun> runs =
            layout.glyphRuns(i, QChar::isHighSurrogate(text.at(i).unicode()) ? 2 : 1);
        families << (runs.size() == 1 ? runs.first().rawFont().familyName() : QStringLiteral("?"));
    }
    return families;
}
} // namespace

// The windows' own Song face: it holds what the program writes, its
// outlines are Noto Serif CJK SC's, and the windows draw from it, and from
// the full face what it lacks. The fonts are readied as the program's start
// readies them, before the application object.
class TestScreenFace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void holdsEveryCharacterTheProgramWrites();
    void outlinesAreTheFullFaces();
    void windowsDrawFromItAndTheRestFromTheFullFace();
    void sheetDrawsFromTheFacesItsNameStandsFor();
    void programStartsInIt();
};

void TestScreenFace::initTestCase()
{
    QVERIFY2(QFontDatabase::families().contains(Fonts::OwnSong), qPrintable(ownFaceFile()));
}

// Every character the sources write beyond ASCII (the windows' texts and
// messages) that Noto Serif CJK SC has is in the face, so no window's text
// waits for the full face.
void TestScreenFace::holdsEveryCharacterTheProgramWrites()
{
    const QRawFont face(ownFaceFile(), 12);
    QVERIFY(face.isValid());
    const QRawFont system = QRawFont::fromFont(QFont(FullFace));
    QSet<char32_t> missing;
    QDirIterator it(QStringLiteral(TAGMILL_SOURCE_DIR "/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        ++files;
        for (const char32_t c : QString::fromUtf8(f.readAll()).toUcs4())
            if (c > 0x7E && !face.supportsCharacter(c) &&
                (system.familyName() != FullFace || system.supportsCharacter(c)))
                missing.insert(c);
    }
    QVERIFY(files > 50);
    QString named;
    for (const char32_t c : missing)
        named += QString::fromUcs4(&c, 1);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("run tools/make-screen-face; missing: ") + named));
}

// The face is Noto Serif CJK SC cut down, not another design: the same
// outlines and advances, Chinese, Latin and full-width alike.
void TestScreenFace::outlinesAreTheFullFaces()
{
    QFont full(FullFace);
    full.setPixelSize(48);
    const QRawFont system = QRawFont::fromFont(full);
    if (system.familyName() != FullFace)
        QSKIP("Noto Serif CJK SC is not installed");
    const QRawFont own(ownFaceFile(), 48);
    const QString text = QStringLiteral("合格证品名产地规格当归黄芪川芎Tagmill 1kg：（）");
    const QList<quint32> ownGlyphs = own.glyphIndexesForString(text);
    const QList<quint32> systemGlyphs = system.glyphIndexesForString(text);
    QCOMPARE(ownGlyphs.size(), text.size());
    QCOMPARE(own.advancesForGlyphIndexes(ownGlyphs), system.advancesForGlyphIndexes(systemGlyphs));
    for (int i = 0; i < text.size(); ++i) {
        QVERIFY2(ownGlyphs.at(i) != 0, qPrintable(text.mid(i, 1)));
        QVERIFY2(own.pathForGlyph(ownGlyphs.at(i)) == system.pathForGlyph(systemGlyphs.at(i)),
                 qPrintable(text.mid(i, 1)));
    }
    QCOMPARE(own.ascent(), system.ascent());
    QCOMPARE(own.descent(), system.descent());
}

// The windows' font draws the everyday characters from the own face, and a
// rare one outside it (䗪, of 䗪虫) from the full face, in the same line.
void TestScreenFace::windowsDrawFromItAndTheRestFromTheFullFace()
{
    if (!QFontDatabase::families().contains(FullFace))
        QSKIP("Noto Serif CJK SC is not installed");
    const QStringList expected{Fonts::OwnSong, Fonts::OwnSong, FullFace, Fonts::OwnSong, Fonts::OwnSong};
    QCOMPARE(drawnFrom(QStringLiteral("土鳖䗪虫A"), Fonts::screenSong(10.5)), expected);
    QCOMPARE(drawnFrom(QStringLiteral("土鳖䗪虫A"), Fonts::kai(21.75)), expected);
}

// Once the fonts are listed, the sheet's font names the installed face that
// 宋体 stands for: every character, a rare one too, is drawn from the face
// it would be drawn from were 宋体 itself asked for.
void TestScreenFace::sheetDrawsFromTheFacesItsNameStandsFor()
{
    const QString text = QStringLiteral("当归 B7 1kg 2026-12-01 䗪虫 𠮷 𪚥 ₂ ℃");
    QFont asked(Fonts::Song);
    asked.setPointSizeF(10.5);
    const QStringList expected = drawnFrom(text, asked);
    QVERIFY(!expected.contains(QStringLiteral("?")));
    QCOMPARE(drawnFrom(text, Fonts::song(10.5)), expected);
}

// The program, started where it was built, finds the face beside itself.
void TestScreenFace::programStartsInIt()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qtv.mdb"));
    DeliveredDatabase::create(file);
    const StartedProgram program = startProgram(QStringLiteral(TAGMILL_PROGRAM), file);
    QCOMPARE(program.exitCode, 0);
    QVERIFY2(program.out.startsWith(QStringLiteral("screen face: Tagmill Song\n")), qPrintable(program.err));
}

int main(int argc, char** argv)
{
    FontWarmUp fonts(TAGMILL_OWN_FACES);
    QApplication app(argc, argv);
    fonts.applicationMade();
    fonts.waitForFonts();
    Fonts::installSubstitutions();
    TestScreenFace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenface.moc"
