#pragma once

#include <QList>
#include <QString>

class DbError;
class QWidget;

// Every message the program shows goes through here. Information carries
// the application's title, questions ask Yes/No under "Orvane", the label
// entry warnings carry "提示". Tests switch on the test mode: nothing is
// shown, each message is recorded, and questions take the answer set
// beforehand.
class MessageBox
{
public:
    static inline const QString AppTitle = QStringLiteral("Tagmill");
    static inline const QString QuestionTitle = QStringLiteral("Orvane");
    static inline const QString WarningTitle = QStringLiteral("提示");

    enum class Answer { Yes, No };

    static void information(QWidget* parent, const QString& text, const QString& title = AppTitle);
    static void warning(QWidget* parent, const QString& text);
    // A failure the user must know of; the program goes on. A database
    // failure is told in words the user can act on (see userText), with its
    // number and text; one known by number and text alone concerns the
    // program's database file.
    static void error(QWidget* parent, const DbError& failure);
    static void error(QWidget* parent, int number, const QString& description);
    // A problem that stops the work, told in words.
    static void critical(QWidget* parent, const QString& text);
    // A failure that ends the program.
    static void fatal(QWidget* parent, const DbError& failure);
    static void fatal(QWidget* parent, int number, const QString& description);
    // True on Yes.
    static bool question(QWidget* parent, const QString& text);

    // Test hook, process-wide: in test mode nothing is shown, every message
    // is recorded, and a question takes the answer set beforehand.
    struct Shown {
        QString title;
        QString text;
    };
    static void setTestMode(bool on);
    static void setNextAnswer(Answer answer);
    static QList<Shown> shown();
    static void clearShown();

private:
    static void show(QWidget* parent, const QString& title, const QString& text, bool critical);
};
