#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <stdexcept>

// A failure while bringing an old database across, worded for the user.
class ImportError : public std::runtime_error
{
public:
    explicit ImportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The rows of one table of an old database, each value at its column's
// position. Null is a QVariant that holds nothing; an empty text is an empty
// QString. Text comes as QString, whole numbers as qlonglong, single
// precision as float, other numbers as double, yes/no as bool, dates as
// QDateTime and binary data as QByteArray.
struct SourceTable {
    QStringList columns; // names, in position order
    QVector<QVector<QVariant>> rows;
    // The row count the file keeps for the table, where it keeps one: it
    // can be stale, and a difference to the rows read hints at damage.
    int statedRows = -1;
};

// Where the converter takes an old database's tables from: the Jet reader,
// or anything else that hands over rows by column position.
class TableSource
{
public:
    virtual ~TableSource() = default;
    // The names of the user tables, as stored.
    virtual QStringList tables() const = 0;
    // Every row of one table (a name from tables()); throws ImportError.
    virtual SourceTable read(const QString& table) = 0;
};
