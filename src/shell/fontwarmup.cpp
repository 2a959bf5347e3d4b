#include "shell/fontwarmup.h"

#include "data/databasefile.h"
#include "data/fonts.h"

#include <QFile>
#include <QFontDatabase>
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

std::thread FontWarmUp::readConfiguration(const QByteArray& ownFaces)
{
#ifdef TAGMILL_HAVE_FONTCONFIG
    // Added to the configuration before Qt lists the fonts, the own faces
    // are listed with the installed ones.
    return std::thread([ownFaces] {
        FcInit();
        if (!ownFaces.isEmpty())
            FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(ownFaces.constData()));
    });
#else
    Q_UNUSED(ownFaces);
    return {};
#endif
}

std::future<void> FontWarmUp::listFonts(std::thread configuration, const QByteArray& ownFaces)
{
    return std::async(std::launch::async, [configuration = std::move(configuration), ownFaces]() mutable {
        if (configuration.joinable())
            configuration.join();
        QFontDatabase::families();
#ifndef TAGMILL_HAVE_FONTCONFIG
        Fonts::addOwnFaces(ownFaces);
#else
        Q_UNUSED(ownFaces);
#endif
    });
}
