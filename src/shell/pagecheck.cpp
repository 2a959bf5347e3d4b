#include "shell/pagecheck.h"

#include "shell/startup.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

PageCheck::PageCheck(const QString& file)
    : m_thread(QThread::create([this, file] { m_result = DatabaseCheck::checkPages(file); }))
{
    m_thread->setParent(this);
    // Delivered on this object's thread once the reading thread has ended.
    connect(m_thread, &QThread::finished, this, &PageCheck::finish);
}

void PageCheck::start()
{
    m_thread->start();
}

PageCheck::~PageCheck()
{
    m_thread->wait();
}

void PageCheck::whenSound(std::function<void()> done)
{
    if (!m_finished)
        m_whenSound.push_back(std::move(done));
    else if (m_result.ok())
        done();
}

void PageCheck::finish()
{
    m_finished = true;
    if (m_result.ok()) {
        for (const std::function<void()>& done : std::exchange(m_whenSound, {}))
            done();
        return;
    }
    m_whenSound.clear();
    // The user reads the message alone; nothing more is done on the file.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    Startup::tell(m_result.message, true);
    QApplication::exit(1);
}
