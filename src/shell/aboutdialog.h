#pragma once

#include <QDialog>
#include <QVersionNumber>

class QGridLayout;

// frmAbout: the program's name, version and purpose, and the way into the
// system's own system-information program. Opened modal from the help menu.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    // Shows the database file in use. The version shown is the program's
    // own unless one is given.
    explicit AboutDialog(const QString& databaseFile, const QVersionNumber& version = programVersion(),
                         QWidget* parent = nullptr);

    static QVersionNumber programVersion();

    // Starts the system-information program, or says that it cannot.
    void startSystemInformation();

private:
    void createTexts(QGridLayout* layout, const QString& databaseFile, const QVersionNumber& version);
    void createButtons(QGridLayout* layout);
};
