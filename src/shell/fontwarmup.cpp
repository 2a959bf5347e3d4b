#include "shell/fontwarmup.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef TAGMILL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

std::thread FontWarmUp::readConfiguration()
{
#ifdef TAGMILL_HAVE_FONTCONFIG
    return std::thread([] { FcInit(); });
#else
    return {};
#endif
}

std::future<void> FontWarmUp::listFonts(std::thread configuration)
{
    return std::async(std::launch::async, [configuration = std::move(configuration)]() mutable {
        if (configuration.joinable())
            configuration.join();
        QFontDatabase::families();
    });
}
