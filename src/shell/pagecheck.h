#pragma once

#include "data/databasecheck.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QThread;

// Every page of the database file read for damage on a thread of its own,
// while the program goes on: on a large file this takes longer than the
// start itself, which does not wait for it. Where it finds damage, the
// windows are hidden, the user is told what is wrong and the program ends.
// For a file that has been readied (Startup::openDatabase()).
class PageCheck : public QObject
{
public:
    explicit PageCheck(const QString& file);
    // Waits for the reading to end, when it was begun.
    ~PageCheck() override;

    // Begins the reading.
    void start();
    // Runs `done` once the pages have been found sound (at once when they
    // already have); never when they are damaged.
    void whenSound(std::function<void()> done);

private:
    void finish();

    QThread* m_thread;
    DatabaseCheck::Result m_result;
    bool m_finished = false;
    std::vector<std::function<void()>> m_whenSound;
};
