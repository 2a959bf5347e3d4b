/*
 * Marks a database file with a random nonzero number kept in SQLite's user_version, where zero
 * means not yet marked. ensure() works through the shared connection, then has the program's own
 * tables set up. The header functions get the same number from the file's raw bytes, without a
 * connection.
 */
#include "data/databaseidentity.h"

#include "data/connection.h"
#include "data/productchanges.h"
#include "data/rowids.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

namespace
{
constexpr int HeaderSize = 100;
}

qint32 DatabaseIdentity::make()
{
    qint32 identifier = 0;
    // Zero is drawn again, because ensure() would take it for a missing identifier.
    while (identifier == 0)
        identifier = qint32(QRandomGenerator::system()->generate());
    return identifier;
}

DatabaseIdentity::Header DatabaseIdentity::readHeader(const QByteArray& firstPage)
{
    Header header;
    if (firstPage.size() < HeaderSize || !firstPage.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return header;
    const auto* bytes = reinterpret_cast<const uchar*>(firstPage.constData());
    const int size = qFromBigEndian<quint16>(bytes + 16);
    // Two bytes cannot hold 65536, so the format stores 1 for it: 00 01 gives 65536, 10 00 gives
    // 4096.
    header.pageSize = size == 1 ? 65536 : size;
    header.walMode = bytes[18] == 2 && bytes[19] == 2;
    header.changeCounter = qFromBigEndian<quint32>(bytes + 24);
    header.identifier = qFromBigEndian<qint32>(bytes + 60);
    header.valid = header.pageSize >= 512;
    return header;
}

DatabaseIdentity::Header DatabaseIdentity::readFileHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readHeader(file.read(HeaderSize));
}

void DatabaseIdentity::ensure(const QString& path)
{
    const std::shared_ptr<Connection> kept = Connection::shared(path);
    Connection& connection = *kept;
    const auto identifier = [&connection] {
        QSqlQuery version = connection.exec(QStringLiteral("pragma user_version"));
        return version.next() ? version.value(0).toLongLong() : 0;
    };
    // A file that has its identifier is not written at all.
    if (identifier() == 0) {
        // Two copies starting at once: the second finds the first's.
        connection.write([&] {
            // Asked again under the write lock, so no other connection can set it before this
            // write.
            if (identifier() == 0)
                connection.exec(QStringLiteral("pragma user_version = %1").arg(make()));
        });
    }
    // Runs for files already marked too.
    ensureOwnTables(connection);
}

void DatabaseIdentity::ensureOwnTables(Connection& connection)
{
    RowIds::ensure(connection);
    ProductChanges::ensure(connection);
}
