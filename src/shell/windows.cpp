/*
 * Maps names to window factories, and names to live widgets, so callers open, find and unload
 * windows by string alone. show() and showModal() run the factory and record the widget in
 * m_loaded; unload(), reloadMain() and reset() take it out again. The live map holds guarded
 * pointers, so a widget that deleted itself on closing reads back as null and the next show()
 * builds a new one. A name has to be registered before it is shown, or nothing opens.
 */
#include "shell/windows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

Windows& Windows::instance()
{
    // Owned by the application, so it goes before the database driver does.
    static QPointer<Windows> windows;
    // The guarded pointer turns null when the application deletes its child, so a later call
    // builds a fresh owner instead of using a dead one.
    if (!windows)
        windows = new Windows(QCoreApplication::instance());
    return *windows;
}

Windows::Windows(QObject* parent) : QObject(parent) {}

void Windows::registerWindow(const QString& name, Factory factory, OnClose onClose)
{
    m_factories.insert(name, {std::move(factory), onClose});
}

void Windows::registerAction(const QString& name, Action action)
{
    m_actions.insert(name, std::move(action));
}

QWidget* Windows::find(const QString& name) const
{
    return m_loaded.value(name).data();
}

QWidget* Windows::show(const QString& name)
{
    QWidget* w = find(name);
    if (!w) {
        const Registration registration = m_factories.value(name);
        if (!registration.factory)
            return nullptr;
        w = registration.factory();
        if (!w)
            return nullptr;
        // With Hide the attribute stays off: closing merely hides the widget, find() still returns
        // it, and the next show() skips the factory and the centring.
        w->setAttribute(Qt::WA_DeleteOnClose, registration.onClose == OnClose::Unload);
        m_loaded.insert(name, w);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (w->windowState() & Qt::WindowMaximized) {
            // Without a window manager nobody maximizes a borderless window.
            w->setGeometry(screen);
        } else {
            w->adjustSize();
            w->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, w->size(), screen));
        }
    }
    if (w->windowState() & Qt::WindowMaximized)
        w->showMaximized();
    else
        w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void Windows::showModal(const QString& name, QWidget* owner)
{
    const Factory factory = m_factories.value(name).factory;
    if (!factory)
        return;
    QWidget* w = factory();
    if (!w)
        return;
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        w->setParent(owner, w->windowFlags() | Qt::Dialog);
    m_loaded.insert(name, w);
    w->adjustSize();
    const QRect area = owner ? owner->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
    w->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, w->size(), area));
    w->setWindowModality(Qt::ApplicationModal);
    // Returns at once. The modality blocks input to the other windows, but no nested event loop
    // runs here, so the caller goes on while the window is still open.
    w->show();
}

void Windows::unload(const QString& name)
{
    // Taken out of the map before closing, so code run by the close already gets null from find()
    // for this name.
    QPointer<QWidget> w = m_loaded.take(name);
    if (!w)
        return;
    // Read before close(), because afterwards the widget may be on its way out and the attribute
    // no longer tells who deletes it.
    const bool deletesItself = w->testAttribute(Qt::WA_DeleteOnClose);
    w->close();
    if (!deletesItself && w)
        w->deleteLater();
}

void Windows::run(const QString& name, QWidget* from)
{
    const Action action = m_actions.value(name);
    if (action)
        action(from);
}

void Windows::reloadMain()
{
    // Raised just while the old main window closes, so that code run by the close can tell a
    // reload from the end of the program.
    m_reloadingMain = true;
    unload(WindowNames::Main);
    m_reloadingMain = false;
    show(WindowNames::Main);
}

void Windows::reset()
{
    const auto names = m_loaded.keys();
    for (const QString& name : names) {
        QPointer<QWidget> w = m_loaded.take(name);
        // A widget that already went down with its parent reads as null here, and deleting null
        // does nothing.
        delete w.data();
    }
    m_factories.clear();
    m_actions.clear();
}
