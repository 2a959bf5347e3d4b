// A stand-in for the program in the middle of saving: queues sixteen copies
// of a label at a time, over and over, until it is killed.
#include "data/connection.h"
#include "data/printqueue.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    Database::setFile(QString::fromLocal8Bit(argv[1]));
    PrintQueue queue;
    queue.load();
    std::puts("ready");
    std::fflush(stdout);
    for (int batch = 0;; ++batch) {
        const QStringList lines{QStringLiteral("当归"),
                                QStringLiteral("甘肃"),
                                QStringLiteral("片"),
                                QStringLiteral("1kg"),
                                QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(batch),
                                QStringLiteral("张明"),
                                QStringLiteral("2026-12-01")};
        // Ten sheets' worth before the queue starts again.
        if (queue.appendCopies(lines, 16, 160) == PrintQueue::Append::SheetFull)
            queue.clear();
    }
}
