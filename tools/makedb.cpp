// tagmill-makedb [--if-missing] [--samples] FILE
// Writes the database file as the program is delivered.
#include "data/dberror.h"
#include "data/delivereddatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool ifMissing = args.removeAll(QStringLiteral("--if-missing")) > 0;
    const bool samples = args.removeAll(QStringLiteral("--samples")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tagmill-makedb [--if-missing] [--samples] FILE\n");
        return 2;
    }
    const QString path = args.first();
    if (ifMissing && QFileInfo::exists(path))
        return 0;
    try {
        DeliveredDatabase::create(path, samples);
    } catch (const DbError& e) {
        std::fprintf(stderr, "tagmill-makedb: %s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
