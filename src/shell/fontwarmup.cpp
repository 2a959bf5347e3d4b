#include "shell/fontwarmup.h"

#include "data/databasefile.h"
#include "data/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

#ifdef TAGMILL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

QByteArray FontWarmUp::ownFaceFolder()
{
    const QByteArray program = Database::programFolder();
    if (program.isEmpty())
        return {};
    for (const QByteArray& folder : {program + "/fonts", program + "/" TAGMILL_FACES_FROM_PROGRAM}) {
        if (QFile::exists(QFile::decodeName(folder + '/' + Fonts::OwnSongFile)))
            return folder;
    }
    return {};
}

FontWarmUp::FontWarmUp(std::optional<QByteArray> ownFaces) : m_listedFuture(m_listed.get_future())
{
    // One thread for both steps: a second one, started once the application
    // object exists, would first have to be made, on a machine whose cores
    // are all busy with the start.
    m_thread =
        std::thread([this, given = std::move(ownFaces), made = m_applicationMade.get_future()]() mutable {
            const QByteArray ownFaces = given ? *given : ownFaceFolder();
#ifdef TAGMILL_HAVE_FONTCONFIG
            // Added to the configuration before Qt lists the fonts, the own
            // faces are listed with the installed ones, and the rule that
            // puts the full face behind them is read with them.
            FcInit();
            if (!ownFaces.isEmpty() &&
                FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(ownFaces.constData())) &&
                FcConfigParseAndLoadFromMemory(
                    FcConfigGetCurrent(),
                    reinterpret_cast<const FcChar8*>(Fonts::ownFaceBackingRule().constData()), FcFalse))
                Fonts::setOwnFaceBacked();
#endif
            if (made.get()) {
                QFontDatabase::families();
#ifndef TAGMILL_HAVE_FONTCONFIG
                Fonts::addOwnFaces(ownFaces);
#endif
                Fonts::setListed();
            }
            m_listed.set_value();
        });
}

FontWarmUp::~FontWarmUp()
{
    if (!m_told)
        m_applicationMade.set_value(false);
    m_thread.join();
}

void FontWarmUp::applicationMade()
{
    m_told = true;
    m_applicationMade.set_value(true);
}

void FontWarmUp::waitForFonts()
{
    m_listedFuture.wait();
}

bool FontWarmUp::listed() const
{
    return m_listedFuture.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void FontWarmUp::loadApplicationFont()
{
    const QFontMetrics metrics(QGuiApplication::font());
    metrics.height();
    metrics.horizontalAdvance(QStringLiteral("Tagmill 合格证"));
}
