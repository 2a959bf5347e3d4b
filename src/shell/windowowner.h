#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// The program's windows, as the owner knows them.
enum class WindowId { Setup, Main, LabelEntry, Products, PrintSettings, About, Report };

// The object names of the windows, by which tests and readers find them.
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

// The owner of the program's windows. Each window is one instance, made the
// first time it is shown and reused until it is unloaded. Windows open each
// other through here, so no window includes another window's header.
class WindowOwner : public QObject
{
    Q_OBJECT
public:
    explicit WindowOwner(QObject* parent = nullptr);
    ~WindowOwner() override;

    // Makes the window; nullptr when it cannot be made (it has said why).
    using Factory = std::function<QWidget*()>;
    // Runs when a loaded window is shown again.
    using ShownAgain = std::function<void(QWidget*)>;
    // Closing a window unloads it, or only hides it (kept for the next show).
    enum class OnClose { Unload, Hide };
    void registerWindow(WindowId id, Factory factory, OnClose onClose = OnClose::Unload,
                        ShownAgain shownAgain = {});

    // Shows the window modeless, centred the first time, in front of the
    // main window; loads it first when needed, and brings it to the front
    // when it is open. Returns nullptr for a window that cannot be made.
    QWidget* show(WindowId id);
    // Shows a new instance modal, centred on its owner, and unloads it after.
    void showModal(WindowId id, QWidget* owner);
    QWidget* find(WindowId id) const;
    template <class Window> Window* find(WindowId id) const { return qobject_cast<Window*>(find(id)); }
    // Unloading a window that is not loaded does nothing.
    void unload(WindowId id);

    // "新 单": the main window unloads and loads afresh. Closing it
    // otherwise ends the program.
    void reloadMain();
    bool isReloadingMain() const { return m_reloadingMain; }

private:
    void keepAboveMain(QWidget* w);

    struct Registration {
        Factory factory;
        OnClose onClose = OnClose::Unload;
        ShownAgain shownAgain;
    };
    QHash<WindowId, Registration> m_registrations;
    QHash<WindowId, QPointer<QWidget>> m_loaded;
    bool m_reloadingMain = false;
};
