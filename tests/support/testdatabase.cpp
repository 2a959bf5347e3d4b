/*
 * Sets up process-wide state for a test and puts it back afterwards. TestDatabase creates a
 * database file, points Database at it, and fills or reads it over short-lived connections of its
 * own. MessageRecorder switches MessageBox to test mode and catches the program's ending through
 * Guard. Both reset that shared state in their destructors without restoring an earlier value, so
 * two objects of one class should not overlap.
 */
#include "testdatabase.h"

#include "data/connection.h"
#include "data/delivereddatabase.h"
#include "shell/guard.h"
#include "shell/messagebox.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

TestDatabase::TestDatabase(bool withSampleProducts)
{
    m_path = m_dir.filePath(QStringLiteral("qtv.mdb"));
    DeliveredDatabase::create(m_path, withSampleProducts);
    Database::setFile(m_path);
}

TestDatabase::~TestDatabase()
{
    // This runs before the members are destroyed, so the path is withdrawn before m_dir deletes
    // the folder.
    Database::setFile(QString());
}

void TestDatabase::exec(const QString& sql, const QVariantList& values) const
{
    Connection c(m_path);
    // Declared after the connection, the query is destroyed first; it must not outlive its
    // database.
    QSqlQuery q(c.database());
    // qFatal ends the whole test process, so no test goes on with half-prepared data.
    if (!q.prepare(sql))
        qFatal("prepare failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

QVector<QVector<QVariant>> TestDatabase::rows(const QString& sql) const
{
    Connection c(m_path);
    QSqlQuery q = c.exec(sql);
    QVector<QVector<QVariant>> out;
    while (q.next()) {
        QVector<QVariant> row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

QVariant TestDatabase::scalar(const QString& sql) const
{
    const auto r = rows(sql);
    // No row gives an invalid QVariant, which isNull() does not tell from a stored Null.
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}

QStringList TestDatabase::defaultFieldOrder()
{
    return {QStringLiteral("品名"),    QStringLiteral("产地"), QStringLiteral("规格"),
            QStringLiteral("数量"),    QStringLiteral("批号"), QStringLiteral("检验员"),
            QStringLiteral("生产日期")};
}

void TestDatabase::storeFieldOrder(const QStringList& items)
{
    // The statement has seven placeholders, so items must hold exactly seven strings.
    exec(QStringLiteral("insert into sz values (?,?,?,?,?,?,?,'')"),
         QVariantList(items.cbegin(), items.cend()));
}

void TestDatabase::queueLabels(int n, const QString& name, bool numbered)
{
    for (int i = 1; i <= n; ++i)
        exec(QStringLiteral("insert into back values (?,'甘肃','片','1kg','A1','张','2026',NULL,?)"),
             {numbered ? name + QString::number(i) : name, i});
}

MessageRecorder::MessageRecorder()
{
    MessageBox::setTestMode(true);
    // The handler writes through this, so it must not outlive the recorder; the destructor
    // replaces it with an empty one.
    Guard::replaceEndProgramForTests([this](int code) { m_ended = code; });
}

MessageRecorder::~MessageRecorder()
{
    MessageBox::setTestMode(false);
    Guard::replaceEndProgramForTests({});
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto& m : MessageBox::shown())
        out << m.text;
    return out;
}

QString MessageRecorder::lastText() const
{
    const auto shown = MessageBox::shown();
    return shown.isEmpty() ? QString() : shown.last().text;
}

QString MessageRecorder::lastTitle() const
{
    const auto shown = MessageBox::shown();
    return shown.isEmpty() ? QString() : shown.last().title;
}

void MessageRecorder::answerNext(bool yes)
{
    MessageBox::setNextAnswer(yes ? MessageBox::Answer::Yes : MessageBox::Answer::No);
}

void MessageRecorder::clear()
{
    MessageBox::clearShown();
    // Back to -1, so an ending seen earlier is not taken for a new one.
    m_ended = -1;
}
