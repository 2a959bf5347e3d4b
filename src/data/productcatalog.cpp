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

// The UTF-16 units of the character at `i` of `s`: two for a surrogate pair.
inline qsizetype unitsAt(QStringView s, qsizetype i)
{
    return s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
}

// The number of characters of `s`, counting no further than `limit`.
int characters(QStringView s, int limit)
{
    int n = 0;
    for (qsizetype i = 0; i < s.size() && n <= limit; ++n)
        i += unitsAt(s, i);
    return n;
}

// Where character `position` (from 0) starts in UTF-16 units; -1 past the end.
qsizetype unitOf(QStringView s, int position)
{
    qsizetype i = 0;
    for (int n = 0; n < position; ++n) {
        if (i >= s.size())
            return -1;
        i += unitsAt(s, i);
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
// `n` characters, by the rule the search query writes out. The cheap tests
// come first: most values fail them, and their length is never counted.
bool listed(QStringView value, QStringView text, int n)
{
    if (n == 0)
        return value.size() < 10 || characters(value, 11) < 10;
    const auto startsWith = [&] {
        return value.size() >= text.size() && sameFolded(value.left(text.size()), text);
    };
    if (n == 1) {
        if (startsWith())
            return true;
        if (value.size() < text.size() || !sameFolded(value.right(text.size()), text))
            return false;
        const int length = characters(value, 11);
        return length >= 2 && length <= 10;
    }
    if (n == 2) {
        // The two characters from any position 1 to 10, whole within the
        // first eleven characters.
        qsizetype end = value.size();
        if (end > 11) {
            const qsizetype eleventh = unitOf(value, 11);
            end = eleventh < 0 ? value.size() : eleventh;
        }
        const char16_t first = folded(text[0].unicode());
        qsizetype at = 0;
        for (int position = 0; position < 10 && at + text.size() <= end; ++position) {
            if (folded(value[at].unicode()) == first && sameFolded(value.mid(at, text.size()), text))
                return true;
            at += unitsAt(value, at);
        }
        return false;
    }
    if (n <= 6)
        return startsWith();
    return sameFolded(value, text);
}
} // namespace

ProductCatalog::ProductCatalog(QObject* parent) : QObject(parent) {}

ProductCatalog::~ProductCatalog()
{
    m_stopReading->store(true);
}

void ProductCatalog::ensureCurrent()
{
    if (m_pending.valid()) {
        try {
            adopt(m_pending.get());
        } catch (const DbError&) {
            // Read again here, where a failure is told.
            m_watch.reset();
        }
    }
    if (!m_watch) {
        load();
        return;
    }
    if (m_watch->fileMoved()) {
        // Another file is at the path now (a backup put in its place): the
        // products are read from it. Where none can be opened, the products
        // held go on serving the searches, and a write meets the failure.
        try {
            load();
        } catch (const DbError&) {
        }
        return;
    }
    const qint64 version = m_watch->dataVersion();
    if (version == m_version)
        return;
    // Another copy has changed the file since: the products are read anew
    // only when the change was to them. The count is read after the
    // version, so a change made in between is seen at the next look.
    if (m_changes && ProductChanges::unchangedSince(*m_watch, *m_changes)) {
        m_version = version;
        return;
    }
    load();
}

ProductCatalog::Data ProductCatalog::readAll(Connection& connection, const std::atomic<bool>* stop)
{
    sqlite3* db = connection.handle();
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = ReadAll.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        throw connection.engineFailure();
    // Cells are read once, straight into the shared text.
    Data data;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            result = SQLITE_DONE;
            break;
        }
        const qsizetype index = data.rowIds.size();
        data.rowIds.append(sqlite3_column_int64(statement, 0));
        data.starts.append(quint32(data.text.size()));
        data.nulls.resize((index + 1) * ColumnCount);
        for (int column = 0; column < ColumnCount; ++column) {
            const int at = column + 1;
            const qsizetype before = data.text.size();
            switch (sqlite3_column_type(statement, at)) {
            case SQLITE_NULL:
                data.nulls.setBit(index * ColumnCount + column);
                break;
            case SQLITE_INTEGER:
                data.text.append(QString::number(sqlite3_column_int64(statement, at)));
                break;
            case SQLITE_FLOAT:
                data.text.append(QString::number(sqlite3_column_double(statement, at), 'g', 15));
                break;
            default: {
                const auto* units = static_cast<const QChar*>(sqlite3_column_text16(statement, at));
                data.text.append(units, sqlite3_column_bytes16(statement, at) / 2);
            }
            }
            const qsizetype length = data.text.size() - before;
            if (length >= LongText) {
                data.lengths.append(LongText);
                data.longLengths.insert(index * ColumnCount + column, quint32(length));
            } else {
                data.lengths.append(quint16(length));
            }
        }
    }
    // Taken before the statement is finalized, which may change it.
    const DbError failure = connection.engineFailure();
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE)
        throw failure;
    return data;
}

void ProductCatalog::load()
{
    m_pending = {};
    const std::shared_ptr<Connection> watch = Connection::shared();
    // Taken before the reading: a change committed while it runs is seen
    // at the next look.
    const qint64 version = watch->dataVersion();
    const std::optional<ProductChanges::Mark> changes = ProductChanges::read(*watch);
    Data data = readAll(*watch);
    m_watch = watch;
    m_version = version;
    m_changes = changes;
    adopt(std::move(data));
}

void ProductCatalog::adopt(Data data)
{
    m_d = std::move(data);
    emit reloaded();
}

void ProductCatalog::preload()
{
    if (m_watch || m_pending.valid())
        return;
    try {
        // The change counters are taken before the reading starts: a change
        // made while it runs is seen when the products are first used.
        m_watch = Connection::shared();
        m_version = m_watch->dataVersion();
        m_changes = ProductChanges::read(*m_watch);
    } catch (const DbError&) {
        m_watch.reset();
        return;
    }
    const QString file = Database::file();
    m_pending = std::async(std::launch::async, [file, stop = m_stopReading] {
        Connection connection(file);
        return readAll(connection, stop.get());
    });
}

RowSetPtr ProductCatalog::rowSetOf(int index) const
{
    // Written to the file at the path now, through the connection the
    // program keeps: when another file has been put there since the products
    // were read, the write checks the row against it.
    const std::shared_ptr<Connection> connection = Connection::shared();
    QStringList columns;
    for (int column = 0; column < ColumnCount; ++column)
        columns << columnName(column);
    if (index < 0)
        return std::make_shared<RowSet>(connection, QStringLiteral("hwxx"), columns, QVector<qint64>(),
                                        QVector<Row>());
    return std::make_shared<RowSet>(connection, QStringLiteral("hwxx"), columns,
                                    QVector<qint64>{rowId(index)}, QVector<Row>{row(index)});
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
    store(m_d, rows->rowId(0), rows->row(0));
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

void ProductCatalog::store(Data& data, qint64 rowId, const Row& values)
{
    const qsizetype index = data.rowIds.size();
    data.rowIds.append(rowId);
    data.starts.append(quint32(data.text.size()));
    data.nulls.resize((index + 1) * ColumnCount);
    for (int column = 0; column < ColumnCount; ++column) {
        const QVariant& value = values.value(column);
        const QString text = value.isNull() ? QString() : value.toString();
        data.nulls.setBit(index * ColumnCount + column, value.isNull());
        if (text.size() >= LongText) {
            data.lengths.append(LongText);
            data.longLengths.insert(qsizetype(index) * ColumnCount + column, quint32(text.size()));
        } else {
            data.lengths.append(quint16(text.size()));
        }
        data.text.append(text);
    }
}

quint32 ProductCatalog::length(int index, int column) const
{
    const qsizetype at = qsizetype(index) * ColumnCount + column;
    const quint16 length = m_d.lengths.at(at);
    return length == LongText ? m_d.longLengths.value(at) : length;
}

QStringView ProductCatalog::text(int index, int column) const
{
    qsizetype start = m_d.starts.at(index);
    for (int c = 0; c < column; ++c)
        start += length(index, c);
    return QStringView(m_d.text).mid(start, length(index, column));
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
    const int count = size();
    QVector<int> found;
    // An empty box lists nearly every product.
    found.reserve(n == 0 ? count : count / 8);
    // The values are read straight from the shared buffer, one product after
    // another: this loop is the whole cost of a keystroke over many products.
    const char16_t* texts = reinterpret_cast<const char16_t*>(m_d.text.utf16());
    const quint32* starts = m_d.starts.constData();
    const quint16* lengths = m_d.lengths.constData();
    for (int index = 0; index < count; ++index) {
        if (isNull(index, column))
            continue;
        const quint16* own = lengths + qsizetype(index) * ColumnCount;
        QStringView value;
        if (own[0] != LongText && own[column] != LongText)
            value = QStringView(texts + starts[index] + (column == 1 ? own[0] : 0), own[column]);
        else
            value = text(index, column);
        if (listed(value, searched, n))
            found.append(index);
    }
    return found;
}

void ProductCatalog::append(qint64 rowId, const Row& values)
{
    store(m_d, rowId, values);
}

void ProductCatalog::replace(int index, const Row& values)
{
    // The new texts go to the end of the buffer; the old ones wait there
    // until the next load.
    const qint64 rowId = m_d.rowIds.at(index);
    const int last = size();
    store(m_d, rowId, values);
    for (int column = 0; column < ColumnCount; ++column) {
        m_d.unused += length(index, column);
        const qsizetype from = qsizetype(last) * ColumnCount + column;
        const qsizetype to = qsizetype(index) * ColumnCount + column;
        m_d.lengths[to] = m_d.lengths.at(from);
        m_d.longLengths.remove(to);
        if (m_d.lengths.at(to) == LongText)
            m_d.longLengths.insert(to, m_d.longLengths.value(from));
        m_d.nulls.setBit(to, m_d.nulls.testBit(from));
    }
    m_d.starts[index] = m_d.starts.at(last);
    remove(last);
}

void ProductCatalog::remove(int index)
{
    for (int column = 0; column < ColumnCount; ++column)
        m_d.unused += length(index, column);
    // Lengths kept aside for long texts move down with the products after.
    QHash<qsizetype, quint32> moved;
    for (auto it = m_d.longLengths.cbegin(); it != m_d.longLengths.cend(); ++it) {
        const qsizetype product = it.key() / ColumnCount;
        if (product < index)
            moved.insert(it.key(), it.value());
        else if (product > index)
            moved.insert(it.key() - ColumnCount, it.value());
    }
    m_d.longLengths = moved;
    m_d.rowIds.remove(index);
    m_d.starts.remove(index);
    m_d.lengths.remove(qsizetype(index) * ColumnCount, ColumnCount);
    QBitArray nulls(m_d.nulls.size() - ColumnCount);
    for (qsizetype bit = 0; bit < nulls.size(); ++bit)
        nulls.setBit(bit, m_d.nulls.testBit(bit < qsizetype(index) * ColumnCount ? bit : bit + ColumnCount));
    m_d.nulls = nulls;
}

qsizetype ProductCatalog::bytesHeld() const
{
    return m_d.rowIds.size() * qsizetype(sizeof(qint64)) + m_d.starts.size() * qsizetype(sizeof(quint32)) +
           m_d.lengths.size() * qsizetype(sizeof(quint16)) + m_d.nulls.size() / 8 + m_d.text.size() * 2 +
           m_d.longLengths.size() * 16;
}

qsizetype ProductCatalog::textBytes() const
{
    return (m_d.text.size() - m_d.unused) * 2;
}
