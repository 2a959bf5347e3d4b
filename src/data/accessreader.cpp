#include "data/accessreader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTime>
#include <climits>
#include <cmath>
#include <vector>

// The 1.0.0 header of libmdb includes glib inside its extern "C" block,
// which fails in C++ unless glib was included first.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

namespace
{
QString tr(const char* text)
{
    return QCoreApplication::translate("AccessReader", text);
}

// Row and column offsets in a data page carry flags in their top bits.
constexpr int OffsetMask = 0x1fff;

// libmdb takes the code pages of its text conversion from the environment
// when it sets the conversion up; this sets one variable for that moment
// and puts the old value back.
class EnvironmentValue
{
public:
    EnvironmentValue(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentValue()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

bool converts(const QByteArray& from)
{
    iconv_t probe = iconv_open("UTF-8", from.constData());
    if (probe == iconv_t(-1))
        return false;
    iconv_close(probe);
    return true;
}

// Column kinds whose value libmdb turns into text for us; the fixed-size
// kinds are read straight from the row.
bool readAsText(int type)
{
    switch (type) {
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_NUMERIC:
    case MDB_REPID:
    case MDB_COMPLEX:
        return true;
    default:
        return false;
    }
}

// Access keeps a date as days since 30 December 1899; before that day the
// count is negative and the time of day still counts forwards.
QDateTime accessDate(double days)
{
    const double whole = std::trunc(days);
    const qint64 ms = qRound64(std::fabs(days - whole) * 86400000.0);
    const QDate day = QDate(1899, 12, 30).addDays(qint64(whole));
    return QDateTime(day, QTime(0, 0)).addMSecs(ms);
}

struct TableGuard {
    MdbTableDef* table;
    ~TableGuard()
    {
        if (table)
            mdb_free_tabledef(table);
    }
};
} // namespace

struct AccessReader::Handle {
    MdbHandle* mdb = nullptr;
    QString name; // for messages
    int codePage = 0;
    QStringList tables;
    QVector<MdbCatalogEntry*> entries;

    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }

    [[noreturn]] void damaged(const QString& table) const
    {
        throw ImportError(tr("旧数据库文件 %1 中的表 %2 无法读取（文件可能已损坏）。").arg(name, table));
    }

    MdbCatalogEntry* entry(const QString& table) const
    {
        const int i = tables.indexOf(table);
        if (i < 0)
            throw ImportError(tr("旧数据库文件 %1 中没有表 %2。").arg(name, table));
        return entries.at(i);
    }
};

AccessReader::AccessReader(const QString& path) : m_handle(new Handle)
{
    Handle& h = *m_handle;
    h.name = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(tr("无法读取旧数据库文件 %1：%2").arg(h.name, file.errorString()));
    const QByteArray head = file.read(21);
    const qint64 size = file.size();
    file.close();
    const QByteArray tag = head.mid(4, 15);
    if (head.size() < 21 || (tag != "Standard Jet DB" && tag != "Standard ACE DB"))
        throw ImportError(tr("文件 %1 不是 Microsoft Access 数据库。").arg(h.name));
    // An Access file is made of whole pages. One that is not was cut short,
    // typically by a copy that broke off; libmdb can loop on such a file.
    const qint64 pageSize = head.at(20) == 0 ? 2048 : 4096;
    if (size % pageSize != 0)
        throw ImportError(
            tr("旧数据库文件 %1 不完整（文件在一页的中间结束，可能复制时中断了）。").arg(h.name));

    h.mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!h.mdb)
        throw ImportError(tr("无法打开旧数据库文件 %1（文件可能已损坏）。").arg(h.name));

    QByteArray source = "UCS-2LE";
    if (IS_JET3(h.mdb)) {
        const int stated = h.mdb->f->code_page;
        h.codePage = (stated == 0 || stated == 1252) ? 936 : stated;
        source = "CP" + QByteArray::number(h.codePage);
        if (!converts(source))
            throw ImportError(
                tr("旧数据库文件 %1 的文字使用代码页 %2，无法转换。").arg(h.name).arg(h.codePage));
    }
    {
        EnvironmentValue jet3("MDB_JET3_CHARSET", source);
        EnvironmentValue target("MDB_ICONV", "UTF-8");
        mdb_iconv_close(h.mdb);
        mdb_iconv_init(h.mdb);
    }
    mdb_set_bind_size(h.mdb, MaxTextBytes + 1);

    if (!mdb_read_catalog(h.mdb, MDB_TABLE))
        throw ImportError(tr("无法读取旧数据库文件 %1 的表目录（文件可能已损坏）。").arg(h.name));
    for (unsigned int i = 0; i < h.mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h.mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        h.tables << QString::fromUtf8(entry->object_name);
        h.entries << entry;
    }
}

AccessReader::~AccessReader() = default;

AccessReader::Format AccessReader::format() const
{
    switch (m_handle->mdb->f->jet_version) {
    case MDB_VER_JET3:
        return Format::Jet3;
    case MDB_VER_JET4:
        return Format::Jet4;
    default:
        return Format::Ace;
    }
}

int AccessReader::codePage() const
{
    return m_handle->codePage;
}

QStringList AccessReader::tables() const
{
    return m_handle->tables;
}

SourceTable AccessReader::read(const QString& name)
{
    Handle& h = *m_handle;
    TableGuard guard{mdb_read_table(h.entry(name))};
    MdbTableDef* table = guard.table;
    if (!table || !mdb_read_columns(table))
        h.damaged(name);
    mdb_rewind_table(table);

    const int count = int(table->num_cols);
    SourceTable result;
    result.statedRows = int(qMin(table->num_rows, unsigned(INT_MAX)));
    QVector<MdbColumn*> columns(count);
    std::vector<std::vector<char>> text(count);
    std::vector<int> lengths(count, 0);
    for (int c = 0; c < count; ++c) {
        columns[c] = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        result.columns << QString::fromUtf8(columns[c]->name);
        if (readAsText(columns[c]->col_type)) {
            text[c].assign(MaxTextBytes + 1, '\0');
            mdb_bind_column(table, c + 1, text[c].data(), &lengths[c]);
        }
    }

    MdbHandle* mdb = h.mdb;
    const int pageSize = int(mdb->fmt->pg_size);
    std::vector<MdbField> fields(qMax(count, 1));
    while (mdb_fetch_row(table)) {
        // libmdb reports Null and an empty text alike (length 0); the row's
        // null bits tell them apart, so the row just read is taken apart
        // again to read them.
        int start = 0;
        size_t size = 0;
        if (table->cur_row < 1 || mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0 ||
            mdb_crack_row(table, start & OffsetMask, size, fields.data()) < 0)
            h.damaged(name);

        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i) {
            const MdbField& f = fields[i];
            const int c = f.colnum;
            if (c < 0 || c >= count)
                h.damaged(name);
            const int type = columns[c]->col_type;
            if (type == MDB_BOOL) {
                row[c] = !f.is_null; // a yes/no column keeps its value in the null bit
                continue;
            }
            if (f.is_null)
                continue;
            if (readAsText(type)) {
                if (lengths[c] >= MaxTextBytes)
                    throw ImportError(
                        tr("旧数据库文件 %1 的表 %2 中有一段文字过长（超过 %3 字节），无法完整读出。")
                            .arg(h.name, name)
                            .arg(MaxTextBytes));
                const QString value = QString::fromUtf8(text[c].data(), lengths[c]);
                if (type == MDB_NUMERIC) {
                    bool ok = false;
                    const double number = value.toDouble(&ok);
                    row[c] = ok ? QVariant(number) : QVariant(value);
                } else {
                    row[c] = value.isNull() ? QStringLiteral("") : value;
                }
                continue;
            }
            if (f.start < 0 || f.siz < 0 || f.start + f.siz > pageSize)
                h.damaged(name);
            void* page = mdb->pg_buf;
            switch (type) {
            case MDB_BYTE:
                row[c] = qlonglong(mdb_get_byte(page, f.start));
                break;
            case MDB_INT:
                row[c] = qlonglong(qint16(mdb_get_int16(page, f.start)));
                break;
            case MDB_LONGINT:
                row[c] = qlonglong(qint32(mdb_get_int32(page, f.start)));
                break;
            case MDB_FLOAT:
                row[c] = mdb_get_single(page, f.start);
                break;
            case MDB_DOUBLE:
                row[c] = mdb_get_double(page, f.start);
                break;
            case MDB_MONEY: {
                // Currency: a 64-bit whole number of ten-thousandths.
                const quint64 low = quint32(mdb_get_int32(page, f.start));
                const quint64 high = quint32(mdb_get_int32(page, f.start + 4));
                row[c] = double(qint64((high << 32) | low)) / 10000.0;
                break;
            }
            case MDB_DATETIME: {
                const QDateTime when = accessDate(mdb_get_double(page, f.start));
                if (!when.isValid())
                    h.damaged(name);
                row[c] = when;
                break;
            }
            default: // binary data and OLE objects
                row[c] = QByteArray(reinterpret_cast<const char*>(mdb->pg_buf) + f.start, f.siz);
                break;
            }
        }
        result.rows << row;
    }
    return result;
}

int AccessReader::rowCount(const QString& name)
{
    Handle& h = *m_handle;
    TableGuard guard{mdb_read_table(h.entry(name))};
    if (!guard.table || !mdb_read_columns(guard.table))
        h.damaged(name);
    mdb_rewind_table(guard.table);
    int rows = 0;
    while (mdb_fetch_row(guard.table))
        ++rows;
    return rows;
}
