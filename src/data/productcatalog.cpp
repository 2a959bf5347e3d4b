#include "data/productcatalog.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/rowset.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace
{
const QString ReadAll = QStringLiteral("select _rowid_, * from hwxx");

// A to Z as a to z, as the database ignores letter case: nothing else folds.
inline char16_t folded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

bool sameFolded(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (folded(a[i].unicode()) != folded(b[i].unicode()))
            return false;
    return true;
}

// The number of characters of `s`, counting no further than `limit`.
int characters(QStringView s, int limit)
{
    int n = 0;
    for (qsizetype i = 0; i < s.size() && n <= limit; ++i, ++n)
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
    return n;
}

// Where character `position` (from 0) starts in UTF-16 units; -1 past the end.
qsizetype unitOf(QStringView s, int position)
{
    qsizetype i = 0;
    for (int n = 0; n < position; ++n) {
        if (i >= s.size())
            return -1;
        i += s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
    }
    return i <= s.size() ? i : -1;
}

// The text as the search query binds it: a surrogate without its partner is
// no character and stands as U+FFFD.
QString searchedText(const QString& text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate())
            ++i;
        else if (out[i].isSurrogate())
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// Whether a value of the search's column is listed for a text of
// `n` characters, by the rule the search query writes out.
bool listed(QStringView value, QStringView text, int n)
{
    const int length = characters(value, 11);
    if (n == 0)
        return length < 10;
    const auto startsWith = [&] { return sameFolded(value.left(text.size()), text); };
    if (n == 1) {
        if (startsWith())
            return true;
        return length >= 2 && length <= 10 && sameFolded(value.right(text.size()), text);
    }
    if (n == 2) {
        // The two characters from any position 1 to 10.
        for (int position = 0; position < 10; ++position) {
            const qsizetype at = unitOf(value, position);
            if (at < 0 || at + text.size() > value.size())
                return false;
            if (sameFolded(value.mid(at, text.size()), text))
                return true;
        }
        return false;
    }
    if (n <= 6)
        return startsWith();
    return sameFolded(value, text);
}
} // namespace

ProductCatalog::ProductCatalog(QObject* parent) : QObject(parent) {}

ProductCatalog::~ProductCatalog() = default;

qint64 ProductCatalog::dataVersion() const
{
    QSqlQuery q = m_watch->exec(QStringLiteral("pragma data_version"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

void ProductCatalog::ensureCurrent()
{
    if (!m_watch || dataVersion() != m_version)
        load();
}

void ProductCatalog::load()
{
    auto watch = std::make_shared<Connection>();
    m_rowIds.clear();
    m_starts.clear();
    m_lengths.clear();
    m_long.clear();
    m_nulls.clear();
    m_text.clear();
    m_unused = 0;

    const QVariant handle = watch->database().driver()->handle();
    sqlite3* db = *static_cast<sqlite3* const*>(handle.data());
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = ReadAll.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        throw DbError(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    // Cells are read once, straight into the shared text.
    int result;
    Row values(ColumnCount);
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int column = 0; column < ColumnCount; ++column) {
            const int at = column + 1;
            switch (sqlite3_column_type(statement, at)) {
            case SQLITE_NULL:
                values[column] = QVariant();
                break;
            case SQLITE_INTEGER:
                values[column] = QString::number(sqlite3_column_int64(statement, at));
                break;
            case SQLITE_FLOAT:
                values[column] = QString::number(sqlite3_column_double(statement, at), 'g', 15);
                break;
            default: {
                const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(statement, at));
                values[column] =
                    QString(reinterpret_cast<const QChar*>(units), sqlite3_column_bytes16(statement, at) / 2);
            }
            }
        }
        store(sqlite3_column_int64(statement, 0), values);
    }
    const int code = sqlite3_errcode(db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE) {
        m_watch.reset();
        throw DbError(code, message, watch->file());
    }
    m_watch = watch;
    m_version = dataVersion();
    emit reloaded();
}

RowSetPtr ProductCatalog::rowSetOf(int index) const
{
    QStringList columns;
    for (int column = 0; column < ColumnCount; ++column)
        columns << columnName(column);
    if (index < 0)
        return std::make_shared<RowSet>(m_watch, QStringLiteral("hwxx"), columns, QVector<qint64>(),
                                        QVector<Row>());
    return std::make_shared<RowSet>(m_watch, QStringLiteral("hwxx"), columns, QVector<qint64>{rowId(index)},
                                    QVector<Row>{row(index)});
}

DbError ProductCatalog::reloadAfter(const DbError& refusal)
{
    try {
        load();
    } catch (const DbError& e) {
        return e;
    }
    return DbError(refusal.number(),
                   refusal.description() + tr("\n\n窗口中现在显示的是数据库里保存的内容，请核对后再操作。"),
                   refusal.file());
}

int ProductCatalog::appendProduct(const Product& product)
{
    ensureCurrent();
    const RowSetPtr rows = rowSetOf(-1);
    rows->addNew();
    const Row values = ProductStore::rowOf(product);
    for (int column = 0; column < ColumnCount; ++column)
        rows->setField(column, values.at(column));
    rows->update();
    store(rows->rowId(0), rows->row(0));
    emit appended(size() - 1);
    return size() - 1;
}

void ProductCatalog::changeValue(int index, int column, const QVariant& value)
{
    const RowSetPtr rows = rowSetOf(index);
    rows->moveTo(0);
    rows->setField(column, value);
    rows->update();
    replace(index, rows->row(0));
    emit changed(index);
}

void ProductCatalog::removeProduct(int index)
{
    const RowSetPtr rows = rowSetOf(index);
    try {
        rows->moveTo(0);
        rows->deleteCurrent();
    } catch (const DbError& e) {
        if (e.number() == DbErrorNumber::RowChanged)
            throw reloadAfter(e);
        throw;
    }
    remove(index);
    emit removed(index);
}

void ProductCatalog::store(qint64 rowId, const Row& values)
{
    const int index = size();
    m_rowIds.append(rowId);
    m_starts.append(quint32(m_text.size()));
    m_nulls.resize((index + 1) * ColumnCount);
    for (int column = 0; column < ColumnCount; ++column) {
        const QVariant& value = values.value(column);
        const QString text = value.isNull() ? QString() : value.toString();
        m_nulls.setBit(index * ColumnCount + column, value.isNull());
        if (text.size() >= LongText) {
            m_lengths.append(LongText);
            m_long.insert(qsizetype(index) * ColumnCount + column, quint32(text.size()));
        } else {
            m_lengths.append(quint16(text.size()));
        }
        m_text.append(text);
    }
}

quint32 ProductCatalog::length(int index, int column) const
{
    const qsizetype at = qsizetype(index) * ColumnCount + column;
    const quint16 length = m_lengths.at(at);
    return length == LongText ? m_long.value(at) : length;
}

QStringView ProductCatalog::text(int index, int column) const
{
    qsizetype start = m_starts.at(index);
    for (int c = 0; c < column; ++c)
        start += length(index, c);
    return QStringView(m_text).mid(start, length(index, column));
}

QVariant ProductCatalog::value(int index, int column) const
{
    if (isNull(index, column))
        return QVariant();
    return text(index, column).toString();
}

Row ProductCatalog::row(int index) const
{
    Row values(ColumnCount);
    for (int column = 0; column < ColumnCount; ++column)
        values[column] = value(index, column);
    return values;
}

QString ProductCatalog::columnName(int column)
{
    static const QString names[ColumnCount] = {QStringLiteral("商品编码"), QStringLiteral("品名"),
                                               QStringLiteral("产地"), QStringLiteral("规格"),
                                               QStringLiteral("检验员")};
    return names[column];
}

QVector<int> ProductCatalog::search(ProductField field, const QString& typed) const
{
    const int column = field == ProductField::Code ? 0 : 1;
    const QString searched = searchedText(typed);
    const int n = characters(searched, 7);
    QVector<int> found;
    for (int index = 0; index < size(); ++index)
        if (!isNull(index, column) && listed(text(index, column), searched, n))
            found.append(index);
    return found;
}

void ProductCatalog::append(qint64 rowId, const Row& values)
{
    store(rowId, values);
}

void ProductCatalog::replace(int index, const Row& values)
{
    // The new texts go to the end of the buffer; the old ones wait there
    // until the next load.
    const qint64 rowId = m_rowIds.at(index);
    const int last = size();
    store(rowId, values);
    for (int column = 0; column < ColumnCount; ++column) {
        m_unused += length(index, column);
        const qsizetype from = qsizetype(last) * ColumnCount + column;
        const qsizetype to = qsizetype(index) * ColumnCount + column;
        m_lengths[to] = m_lengths.at(from);
        m_long.remove(to);
        if (m_lengths.at(to) == LongText)
            m_long.insert(to, m_long.value(from));
        m_nulls.setBit(to, m_nulls.testBit(from));
    }
    m_starts[index] = m_starts.at(last);
    remove(last);
}

void ProductCatalog::remove(int index)
{
    for (int column = 0; column < ColumnCount; ++column)
        m_unused += length(index, column);
    // Lengths kept aside for long texts move down with the products after.
    QHash<qsizetype, quint32> moved;
    for (auto it = m_long.cbegin(); it != m_long.cend(); ++it) {
        const qsizetype product = it.key() / ColumnCount;
        if (product < index)
            moved.insert(it.key(), it.value());
        else if (product > index)
            moved.insert(it.key() - ColumnCount, it.value());
    }
    m_long = moved;
    m_rowIds.remove(index);
    m_starts.remove(index);
    m_lengths.remove(qsizetype(index) * ColumnCount, ColumnCount);
    QBitArray nulls(m_nulls.size() - ColumnCount);
    for (qsizetype bit = 0; bit < nulls.size(); ++bit)
        nulls.setBit(bit, m_nulls.testBit(bit < qsizetype(index) * ColumnCount ? bit : bit + ColumnCount));
    m_nulls = nulls;
}

qsizetype ProductCatalog::bytesHeld() const
{
    return m_rowIds.size() * qsizetype(sizeof(qint64)) + m_starts.size() * qsizetype(sizeof(quint32)) +
           m_lengths.size() * qsizetype(sizeof(quint16)) + m_nulls.size() / 8 + m_text.size() * 2 +
           m_long.size() * 16;
}

qsizetype ProductCatalog::textBytes() const
{
    return (m_text.size() - m_unused) * 2;
}
