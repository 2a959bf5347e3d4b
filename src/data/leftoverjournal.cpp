/*
 * Judges from the bytes on disk whether a rollback journal beside a database belongs to it, and
 * renames files that do not. readJournal() checks the journal's header and looks for the old image
 * of page 1, and journalVerdict() compares that with the database's present header.
 * moveAsideForeign() acts on the verdict, while moveAsideAll() renames whatever is there without
 * reading it. Files are renamed, not deleted, and nothing is remembered between calls. The moves
 * must come before the engine opens the database, or it may already have applied the journal.
 */
#include "data/leftoverjournal.h"

#include "data/databaseidentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

namespace
{
using LeftoverJournal::Moved;
using LeftoverJournal::Verdict;

QString tr(const char* text)
{
    return QCoreApplication::translate("LeftoverJournal", text);
}

const QByteArray JournalMagic = QByteArray::fromHex("d9d505f920a163d7");
// Eight bytes of magic and five 32-bit numbers: 8 + 5 * 4 = 28.
constexpr int JournalHeaderFields = 28;

bool powerOfTwoBetween(quint32 value, quint32 low, quint32 high)
{
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, but 1000 & 999 is
    // 992. Zero would pass that test and is kept out by `low`.
    return value >= low && value <= high && (value & (value - 1)) == 0;
}

// `valid` speaks for the header alone: a valid journal can still have an empty `firstPage`, and
// journalVerdict() then has to decide by size.
struct Journal {
    bool valid = false; // a journal the engine would play
    quint32 records = 0;
    quint32 nonce = 0;
    quint32 pagesBefore = 0;
    quint32 sectorSize = 0;
    quint32 pageSize = 0;
    QByteArray firstPage; // the image of page 1, when the journal holds one
};

// The engine's check sum of a page image: the nonce plus every 200th byte
// counted back from the end.
quint32 checksum(const Journal& j, const QByteArray& page)
{
    quint32 sum = j.nonce;
    // For a page of 1024 bytes this adds the bytes at 824, 624, 424, 224 and 24. The sum is
    // unsigned and may wrap. The page must hold `pageSize` bytes.
    for (int i = int(j.pageSize) - 200; i > 0; i -= 200)
        sum += uchar(page.at(i));
    return sum;
}

Journal readJournal(const QString& path)
{
    Journal j;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return j;
    const QByteArray head = file.read(JournalHeaderFields);
    if (head.size() < JournalHeaderFields || !head.startsWith(JournalMagic))
        return j;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    j.records = qFromBigEndian<quint32>(bytes + 8);
    j.nonce = qFromBigEndian<quint32>(bytes + 12);
    j.pagesBefore = qFromBigEndian<quint32>(bytes + 16);
    j.sectorSize = qFromBigEndian<quint32>(bytes + 20);
    j.pageSize = qFromBigEndian<quint32>(bytes + 24);
    // Both numbers steer the reading below, as the offset of the first record and the length of
    // each one, so values from a damaged header must not get past this point.
    if (!powerOfTwoBetween(j.sectorSize, 32, 65536) || !powerOfTwoBetween(j.pageSize, 512, 65536))
        return j;
    j.valid = true;
    // The records after the header, as far as they were written: the page's
    // number, its old image and its check sum.
    // A count of 0 (not yet synced) or all ones leaves the records to the
    // file's size.
    const qint64 recordSize = 4 + qint64(j.pageSize) + 4;
    const quint32 count = j.records == 0 || j.records == 0xffffffffu ? 0xffffffffu : j.records;
    // The header takes up a whole sector. With sectors of 512 and pages of 4096 bytes a record is
    // 4104 bytes long, so records start at 512, 4616 and so on.
    qint64 at = j.sectorSize;
    for (quint32 n = 0; n < count && at + recordSize <= file.size(); ++n, at += recordSize) {
        if (!file.seek(at))
            break;
        const QByteArray record = file.read(recordSize);
        if (record.size() != recordSize)
            break;
        const auto* r = reinterpret_cast<const uchar*>(record.constData());
        const quint32 page = qFromBigEndian<quint32>(r);
        // Pages are numbered from 1, so a zero means that no proper record stands here.
        if (page == 0)
            break;
        if (page != 1)
            continue;
        const QByteArray image = record.mid(4, int(j.pageSize));
        // An image with a wrong check sum is dropped and the search ends all the same; the journal
        // then counts as one without a first page.
        if (qFromBigEndian<quint32>(r + 4 + j.pageSize) == checksum(j, image))
            j.firstPage = image;
        break;
    }
    return j;
}

QString asideName(const QString& path, const QDateTime& now)
{
    const QString base = path + tr(".不属于本文件-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    // A name already in use gets "-2", then "-3" and so on, so an earlier file put aside is kept.
    // A link with no target counts as in use too.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

void moveAside(const QString& path, const QDateTime& now, QVector<Moved>& moved, QStringList& failed)
{
    const QString to = asideName(path, now);
    // QFile::rename() does not overwrite an existing file but fails, and the path then goes to
    // `failed`.
    if (QFile::rename(path, to))
        moved.append({path, to});
    else
        failed << QDir::toNativeSeparators(path);
}

// Also true for a link whose target is gone, which exists() alone would miss.
bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString journalOf(const QString& database)
{
    return database + QStringLiteral("-journal");
}
QString walOf(const QString& database)
{
    return database + QStringLiteral("-wal");
}
QString sharedMemoryOf(const QString& database)
{
    return database + QStringLiteral("-shm");
}
} // namespace

Verdict LeftoverJournal::journalVerdict(const QString& database)
{
    const Journal journal = readJournal(journalOf(database));
    if (!journal.valid)
        return Verdict::None;
    const DatabaseIdentity::Header file = DatabaseIdentity::readFileHeader(database);
    // A file that is no database, or empty: the engine plays no journal into
    // it, and the start-up check says what is wrong with it.
    if (!file.valid)
        return Verdict::None;
    // Comes before the other tests because the page count below divides by the file's page size,
    // which from here on equals the journal's and is at least 512.
    if (quint32(file.pageSize) != journal.pageSize)
        return Verdict::Foreign;
    if (!journal.firstPage.isEmpty()) {
        const DatabaseIdentity::Header before = DatabaseIdentity::readHeader(journal.firstPage);
        // With a counter of 41 in the image, the file may hold 41 or 42; 40 or 43 makes the
        // journal foreign. The identifier must match as well, since two files can easily have
        // equal counters.
        const bool sameFile =
            before.valid && before.identifier == file.identifier &&
            (file.changeCounter == before.changeCounter || file.changeCounter == before.changeCounter + 1);
        return sameFile ? Verdict::Own : Verdict::Foreign;
    }
    // A file of 40960 bytes with pages of 4096 has 10 pages, so the journal must state 10 to pass
    // as its own.
    const qint64 pages = QFileInfo(database).size() / file.pageSize;
    return pages == journal.pagesBefore ? Verdict::Own : Verdict::Foreign;
}

QVector<Moved> LeftoverJournal::moveAsideForeign(const QString& database, QString* failed,
                                                 const QDateTime& now)
{
    QVector<Moved> moved;
    QStringList notMoved;
    if (journalVerdict(database) == Verdict::Foreign)
        moveAside(journalOf(database), now, moved, notMoved);
    const DatabaseIdentity::Header file = DatabaseIdentity::readFileHeader(database);
    // Independent of the journal's verdict. A file in WAL mode keeps both files, and so does one
    // whose header cannot be read. The shared-memory file moves only along with a WAL file.
    if (file.valid && !file.walMode && present(walOf(database))) {
        moveAside(walOf(database), now, moved, notMoved);
        if (present(sharedMemoryOf(database)))
            moveAside(sharedMemoryOf(database), now, moved, notMoved);
    }
    // Written on success too: an empty text means that nothing failed, otherwise there is one path
    // to a line.
    if (failed)
        *failed = notMoved.join(QLatin1Char('\n'));
    return moved;
}

// Does not check that `database` is absent; the caller must know that, since a journal the file
// still needs would be moved as well. One failed move does not stop the others.
QVector<Moved> LeftoverJournal::moveAsideAll(const QString& database, QString* failed, const QDateTime& now)
{
    QVector<Moved> moved;
    QStringList notMoved;
    for (const QString& path : {journalOf(database), walOf(database), sharedMemoryOf(database)})
        if (present(path))
            moveAside(path, now, moved, notMoved);
    if (failed)
        *failed = notMoved.join(QLatin1Char('\n'));
    return moved;
}

QString LeftoverJournal::report(const QString& database, const QVector<Moved>& moved)
{
    QStringList lines;
    for (const Moved& m : moved)
        lines << QStringLiteral("%1 → %2").arg(QFileInfo(m.from).fileName(), QFileInfo(m.to).fileName());
    // Builds the text even when `moved` is empty, so callers should ask only after something was
    // moved. Both values go into one arg() call, so a "%2" within the path is not replaced.
    return tr("数据库文件 %1 旁边有程序异常退出时留下的日志文件，但它不属于这个数据库文件"
              "（数据库文件可能已换成新建的文件或备份）。如果照它恢复，会把别的文件的内容写进这个数据库。\n\n"
              "为了不损坏数据，已把它改名放在一旁：\n%2\n\n"
              "数据库文件本身没有改动。确认不需要后，可以删除改了名的文件。")
        .arg(QDir::toNativeSeparators(QFileInfo(database).absoluteFilePath()), lines.join(QLatin1Char('\n')));
}
