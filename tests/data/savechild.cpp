// A stand-in for another copy of the program, on the database FILE:
//   savechild FILE               queues sixteen copies of a label at a time,
//                                over and over, until it is killed
//   savechild FILE once COPIES   says "ready", waits for a line on its input,
//                                saves COPIES copies of one label once, and
//                                says "stored" or "full"
//   savechild FILE hold          queues labels (lot "held") in a write
//                                transaction it never ends, says "holding",
//                                and waits to be killed
#include "data/connection.h"
#include "data/printqueue.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstring>

namespace
{
QStringList label(const QString& lot)
{
    return {
        QStringLiteral("当归"), QStringLiteral("甘肃"),      QStringLiteral("片"), QStringLiteral("1kg"), lot,
        QStringLiteral("张明"), QStringLiteral("2026-12-01")};
}

void say(const char* word)
{
    std::puts(word);
    std::fflush(stdout);
}

int saveOnce(int copies)
{
    PrintQueue queue;
    queue.load();
    say("ready");
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    const QString lot = QString::number(QCoreApplication::applicationPid());
    say(queue.appendCopies(label(lot), copies, 16) == PrintQueue::Append::Stored ? "stored" : "full");
    return 0;
}

int hold()
{
    Connection connection;
    // A small page cache spills changed pages into the file before the
    // commit, as a large transaction does: the file is then half written
    // and only its journal can mend it.
    connection.exec(QStringLiteral("pragma cache_size = 5"));
    connection.begin();
    for (int i = 0; i < 2000; ++i)
        connection.exec(QStringLiteral("insert into back (第1项, 第5项, 记录个数) values ('当归', :lot, :n)"),
                        {{QStringLiteral(":lot"), QStringLiteral("held")}, {QStringLiteral(":n"), i + 1}});
    say("holding");
    for (;;)
        QThread::sleep(1);
}

int saveUntilKilled()
{
    PrintQueue queue;
    queue.load();
    say("ready");
    for (int batch = 0;; ++batch) {
        const QString lot = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(batch);
        // Ten sheets' worth before the queue starts again.
        if (queue.appendCopies(label(lot), 16, 160) == PrintQueue::Append::SheetFull)
            queue.clear();
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Database::setFile(QString::fromLocal8Bit(argv[1]));
    if (argc == 4 && std::strcmp(argv[2], "once") == 0)
        return saveOnce(std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[2], "hold") == 0)
        return hold();
    if (argc == 2)
        return saveUntilKilled();
    return 2;
}
