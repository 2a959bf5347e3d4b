// tagmill-makeicons FOLDER
// Draws the program's icon at every size into FOLDER as an icon theme lays
// them out (FOLDER/16x16/apps/NAME.png …), for the install.
#include "shell/programicon.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    // Drawing into an image needs no screen.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tagmill-makeicons FOLDER\n");
        return 2;
    }
    for (int size : ProgramIcon::sizes()) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.first()).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(folder, ProgramIcon::Name);
        if (!QDir().mkpath(folder) || !ProgramIcon::picture(size).save(file)) {
            std::fprintf(stderr, "tagmill-makeicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
