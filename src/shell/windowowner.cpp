#include "shell/windowowner.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWindow>

WindowOwner::WindowOwner(QObject* parent) : QObject(parent) {}

WindowOwner::~WindowOwner()
{
    // The windows go with their owner, before the queue they show.
    const auto loaded = m_loaded.values();
    m_loaded.clear();
    for (const QPointer<QWidget>& w : loaded)
        delete w.data();
}

void WindowOwner::registerWindow(WindowId id, Factory factory, OnClose onClose, ShownAgain shownAgain)
{
    m_registrations.insert(id, {std::move(factory), onClose, std::move(shownAgain)});
}

QWidget* WindowOwner::find(WindowId id) const
{
    return m_loaded.value(id).data();
}

QWidget* WindowOwner::show(WindowId id)
{
    const Registration registration = m_registrations.value(id);
    QWidget* w = find(id);
    if (w) {
        if (registration.shownAgain)
            registration.shownAgain(w);
    } else {
        if (!registration.factory)
            return nullptr;
        w = registration.factory();
        if (!w)
            return nullptr;
        w->setAttribute(Qt::WA_DeleteOnClose, registration.onClose == OnClose::Unload);
        m_loaded.insert(id, w);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (w->windowState() & Qt::WindowMaximized) {
            // Without a window manager nobody maximizes a borderless window.
            w->setGeometry(screen);
        } else {
            // The size the window asks for, up to the whole screen (adjustSize
            // would stop at two thirds of it).
            w->ensurePolished();
            const QSize size = w->sizeHint().expandedTo(w->minimumSizeHint()).boundedTo(screen.size());
            w->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen));
        }
    }
    if (w->windowState() & Qt::WindowMaximized)
        w->showMaximized();
    else
        w->show();
    keepAboveMain(w);
    w->raise();
    w->activateWindow();
    return w;
}

// The main window fills the screen without a frame: a window it owns stays
// in front of it, and the user still works in both. The owner is only the
// window system's: the window outlives a main window that "新 单" reloads.
void WindowOwner::keepAboveMain(QWidget* w)
{
    QWidget* main = find(WindowId::Main);
    if (!main || w == main || !w->isWindow())
        return;
    QWindow* mainWindow = main->windowHandle();
    QWindow* window = w->windowHandle();
    if (mainWindow && window && window->transientParent() != mainWindow)
        window->setTransientParent(mainWindow);
}

void WindowOwner::showModal(WindowId id, QWidget* owner)
{
    const Factory factory = m_registrations.value(id).factory;
    if (!factory)
        return;
    QWidget* w = factory();
    if (!w)
        return;
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        w->setParent(owner, w->windowFlags() | Qt::Dialog);
    m_loaded.insert(id, w);
    w->adjustSize();
    const QRect area = owner ? owner->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
    w->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, w->size(), area));
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

void WindowOwner::unload(WindowId id)
{
    QPointer<QWidget> w = m_loaded.take(id);
    if (!w)
        return;
    const bool deletesItself = w->testAttribute(Qt::WA_DeleteOnClose);
    w->close();
    if (!deletesItself && w)
        w->deleteLater();
}

void WindowOwner::reloadMain()
{
    m_reloadingMain = true;
    unload(WindowId::Main);
    m_reloadingMain = false;
    show(WindowId::Main);
    for (const QPointer<QWidget>& w : std::as_const(m_loaded))
        if (w && w->isVisible())
            keepAboveMain(w);
}
