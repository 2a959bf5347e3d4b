#pragma once

#include "data/printqueue.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// The owner of the program's windows. Each window is one instance, made the
// first time it is shown and reused until it is unloaded. Windows open each
// other by name ("frmMain", "Form3", "hwxx", "Form1", "frmAbout") through
// here, so no window includes another window's header. The print queue
// lives here too, for every window to share.
class Windows : public QObject
{
    Q_OBJECT
public:
    static Windows& instance();

    using Factory = std::function<QWidget*()>;
    using Action = std::function<void(QWidget* from)>;
    // Closing a window unloads it, or only hides it (kept for the next show).
    enum class OnClose { Unload, Hide };
    void registerWindow(const QString& name, Factory factory, OnClose onClose = OnClose::Unload);
    void registerAction(const QString& name, Action action);

    // Shows the window modeless, centred the first time; loads it first when
    // needed. Returns nullptr for a window that does not exist.
    QWidget* show(const QString& name);
    // Shows a new instance modal, centred on its owner, and unloads it after.
    void showModal(const QString& name, QWidget* owner);
    QWidget* find(const QString& name) const;
    // Unloading a window that is not loaded does nothing.
    void unload(const QString& name);
    // Runs a named action (the sheet's print preview); nothing when none.
    void run(const QString& name, QWidget* from);

    PrintQueue* queue() { return &m_queue; }

    // "新 单": the main window unloads and loads afresh. Closing it
    // otherwise ends the program.
    void reloadMain();
    bool isReloadingMain() const { return m_reloadingMain; }

    // Unloads every window and forgets the factories (tests).
    void reset();

private:
    explicit Windows(QObject* parent);

    struct Registration {
        Factory factory;
        OnClose onClose = OnClose::Unload;
    };
    QHash<QString, Registration> m_factories;
    QHash<QString, Action> m_actions;
    QHash<QString, QPointer<QWidget>> m_loaded;
    PrintQueue m_queue;
    bool m_reloadingMain = false;
};

namespace WindowNames
{
inline const QString Main = QStringLiteral("frmMain");
inline const QString Setup = QStringLiteral("Form2");
inline const QString LabelEntry = QStringLiteral("Form3");
inline const QString Products = QStringLiteral("hwxx");
inline const QString PrintSettings = QStringLiteral("Form1");
inline const QString About = QStringLiteral("frmAbout");
inline const QString Report = QStringLiteral("ActiveReport1");
} // namespace WindowNames

// Registers every window and action of the program; the one list of them.
void registerProgramWindows();
// Opens the first window of the program.
void startProgram();
