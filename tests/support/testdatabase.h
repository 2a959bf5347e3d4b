#pragma once

#include <QString>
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
