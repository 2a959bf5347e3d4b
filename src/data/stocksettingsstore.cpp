/*
 * Keeps two groups of settings, the label stock and the printer measurement, as key and value rows
 * in one table. Reading loads the whole table into a hash and picks a group out by its keys; a
 * group with a missing or unusable value counts as not stored. Saving writes the keys of one group
 * together and leaves the other group's rows alone. The key texts are shared by reading and
 * saving, and are all that ties a row to a field.
 */
#include "data/stocksettingsstore.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace
{
// Asked before each read, because selecting from a table that does not exist is an error in
// SQLite, while here it only means nothing was saved.
const QString TableExistsSql =
    QStringLiteral("select 1 from sqlite_master where type = 'table' and name = 'tagmill_settings'");
const QString ReadSql = QStringLiteral("select key, value from tagmill_settings");
// The value column has no declared type, so SQLite keeps a number as a number and a text as a
// text. The primary key is what lets "insert or replace" overwrite a key instead of adding a
// second row.
const QString CreateSql =
    QStringLiteral("create table if not exists tagmill_settings (key text primary key, value)");
const QString WriteSql =
    QStringLiteral("insert or replace into tagmill_settings (key, value) values (:key, :value)");

// These texts are stored in users' files: after a change to one, its old row is no longer found
// and the whole group reads as not stored.
const QString StockName = QStringLiteral("stock.name");
const QString StockLabelWidth = QStringLiteral("stock.labelWidthMm");
const QString StockLabelHeight = QStringLiteral("stock.labelHeightMm");
const QString StockPitchAcross = QStringLiteral("stock.pitchAcrossMm");
const QString StockPitchDown = QStringLiteral("stock.pitchDownMm");
const QString StockFirstLeft = QStringLiteral("stock.firstLeftMm");
const QString StockFirstTop = QStringLiteral("stock.firstTopMm");
const QString MarkFirstLeft = QStringLiteral("measurement.firstMarkLeftMm");
const QString MarkFirstTop = QStringLiteral("measurement.firstMarkTopMm");
const QString MarkAcross = QStringLiteral("measurement.acrossMm");
const QString MarkDown = QStringLiteral("measurement.downMm");
const QString MarkInPreviewAndPdf = QStringLiteral("measurement.inPreviewAndPdf");

using Values = QHash<QString, QVariant>;

Values readAll(const QString& file)
{
    const std::shared_ptr<Connection> kept = Connection::shared(file);
    Connection& connection = *kept;
    if (!connection.exec(TableExistsSql).next())
        return {};
    Values values;
    // Declared after the connection pointer, so the query is destroyed first, while the connection
    // is still held.
    QSqlQuery q = connection.exec(ReadSql);
    while (q.next())
        values.insert(q.value(0).toString(), q.value(1));
    return values;
}

// Every value of a group must be there and be a number, or the group is
// not stored at all.
class Reader
{
public:
    explicit Reader(const Values& values) : m_values(values) {}

    double number(const QString& key)
    {
        const QVariant value = m_values.value(key);
        bool ok = false;
        // A missing key or a stored NULL leaves ok false. A text that reads as a number passes, so
        // "45.5" gives 45.5, while "abc" gives 0 and marks the group incomplete.
        const double d = value.isNull() ? 0 : value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            m_complete = false;
        return d;
    }
    QString text(const QString& key)
    {
        const QVariant value = m_values.value(key);
        if (value.isNull())
            m_complete = false;
        return value.toString();
    }
    bool complete() const { return m_complete; }

private:
    // Only a reference, so the hash must outlive the reader; the callers keep it in a local
    // variable for that.
    const Values& m_values;
    bool m_complete = true;
};

void writeAll(const QString& file, const QList<QPair<QString, QVariant>>& values)
{
    const std::shared_ptr<Connection> kept = Connection::shared(file);
    Connection& connection = *kept;
    // The table is made in the same transaction as the values, so a failed first save leaves
    // neither behind.
    connection.write([&] {
        connection.exec(CreateSql);
        for (const auto& [key, value] : values)
            connection.exec(WriteSql, {{QStringLiteral(":key"), key}, {QStringLiteral(":value"), value}});
    });
}
} // namespace

StockSettingsStore::StockSettingsStore(const QString& file) : m_file(file) {}

std::optional<StoredStock> StockSettingsStore::stock() const
{
    const Values values = readAll(m_file);
    Reader read(values);
    // Filled by position: the reads must follow the order of the fields in StoredStock, as two
    // swapped numbers would still compile. complete() has an answer only after the last read.
    const StoredStock stock{read.text(StockName),          read.number(StockLabelWidth),
                            read.number(StockLabelHeight), read.number(StockPitchAcross),
                            read.number(StockPitchDown),   read.number(StockFirstLeft),
                            read.number(StockFirstTop)};
    if (!read.complete())
        return std::nullopt;
    return stock;
}

void StockSettingsStore::saveStock(const StoredStock& stock)
{
    writeAll(m_file, {{StockName, stock.name},
                      {StockLabelWidth, stock.labelWidth},
                      {StockLabelHeight, stock.labelHeight},
                      {StockPitchAcross, stock.pitchAcross},
                      {StockPitchDown, stock.pitchDown},
                      {StockFirstLeft, stock.firstLeft},
                      {StockFirstTop, stock.firstTop}});
}

std::optional<StoredMeasurement> StockSettingsStore::measurement() const
{
    const Values values = readAll(m_file);
    Reader read(values);
    const StoredMeasurement measurement{read.number(MarkFirstLeft), read.number(MarkFirstTop),
                                        read.number(MarkAcross), read.number(MarkDown),
                                        read.number(MarkInPreviewAndPdf) != 0};
    if (!read.complete())
        return std::nullopt;
    return measurement;
}

void StockSettingsStore::saveMeasurement(const StoredMeasurement& measurement)
{
    // A NaN would be stored as NULL by SQLite, so the measurement would then read back as none.
    writeAll(m_file, {{MarkFirstLeft, measurement.firstMarkLeft},
                      {MarkFirstTop, measurement.firstMarkTop},
                      {MarkAcross, measurement.across},
                      {MarkDown, measurement.down},
                      {MarkInPreviewAndPdf, measurement.inPreviewAndPdf ? 1 : 0}});
}
