#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

// A fresh copy of the delivered database in a temporary folder, made by the
// same code as the program's own, and made the program's database for as
// long as it lives.
class TestDatabase
{
public:
    explicit TestDatabase(bool withSampleProducts = false);
    ~TestDatabase();

    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    // Runs SQL straight on the file, outside the program's data layer.
    void exec(const QString& sql, const QVariantList& values = {}) const;
    QVector<QVector<QVariant>> rows(const QString& sql) const;
    QVariant scalar(const QString& sql) const;

    // Stores a label field order of seven items (and an empty eighth).
    void storeFieldOrder(const QStringList& items = defaultFieldOrder());
    static QStringList defaultFieldOrder();
    // Queues n labels straight into the table, numbered 1 … n; the first
    // line is `name` followed by the number when numbered is set.
    void queueLabels(int n, const QString& name = QStringLiteral("当归"), bool numbered = false);

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Puts the message boxes into test mode and the program's ending into a
// flag, for as long as it lives.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    QStringList texts() const;
    QString lastText() const;
    QString lastTitle() const;
    int endedWith() const { return m_ended; } // -1 while the program runs
    void answerNext(bool yes);
    void clear();

private:
    int m_ended = -1;
};
