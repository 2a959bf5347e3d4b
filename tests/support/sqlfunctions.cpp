/*
 * Gives SQLite the functions left and mid$, and gives C++ callers the same results. Both ways end
 * in codePoints(), which does the cutting; the SQL side wraps it with reading arguments and
 * handing back UTF-8. A connection needs registerAll() before a query uses the functions, and a
 * query that calls left( must go through translate() first.
 */
#include "support/sqlfunctions.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <limits>
#include <sqlite3.h>

namespace
{
// Characters are Unicode code points: a character outside the basic plane
// counts once, as the user sees it.
QString codePoints(const QString& s, qint64 from, qint64 count)
{
    if (count <= 0 || from < 0)
        return QString();
    QString out;
    qint64 index = 0;
    for (int i = 0; i < s.size(); ++i) {
        // A surrogate pair is two QChars but moves index by one. In "a𠀀b", from 1 and count 1
        // copies both halves of the middle character and stops.
        const bool pair = s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
        if (index >= from && index < from + count) {
            out.append(s.at(i));
            if (pair)
                out.append(s.at(i + 1));
        }
        if (pair)
            ++i;
        if (++index >= from + count)
            break;
    }
    return out;
}

// A leading U+FEFF is a character of the value, not a byte-order mark.
QString textOf(sqlite3_value* v)
{
    // The text is fetched before its size is asked for, since sqlite3_value_text() may convert the
    // value and so change its byte count.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(QByteArrayView(bytes, sqlite3_value_bytes(v)));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone when utf8 leaves scope.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

void leftFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A negative count gives Null, while a count of 0 gives an empty string.
    if (anyNull(argc, argv) || sqlite3_value_int64(argv[1]) < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, codePoints(textOf(argv[0]), 0, sqlite3_value_int64(argv[1])));
}

void midFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 start = sqlite3_value_int64(argv[1]);
    // The two-argument form has no length and runs to the end of the text.
    const qint64 length = argc > 2 ? sqlite3_value_int64(argv[2]) : std::numeric_limits<int>::max();
    if (start < 1 || length < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQL counts from 1 and codePoints() from 0: mid$('abcd',2,2) becomes from 1, count 2, and
    // gives 'bc'.
    resultText(ctx, codePoints(textOf(argv[0]), start - 1, length));
}
} // namespace

void SqlFunctions::registerAll(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "left", 2, flags, nullptr, leftFunction, nullptr, nullptr, nullptr);
    // SQLite tells functions apart by name and argument count, so each form of mid$ is registered
    // by itself.
    sqlite3_create_function_v2(db, "mid$", 3, flags, nullptr, midFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "mid$", 2, flags, nullptr, midFunction, nullptr, nullptr, nullptr);
}

QString SqlFunctions::translate(const QString& sql)
{
    // Only a left followed by a parenthesis matches, so "left join t" stays as it is while
    // left(a,2) becomes "left"(a,2). The lookbehind passes over longer names that merely end in
    // left.
    static const QRegularExpression leftCall(QStringLiteral(R"((?<![\w"$])left(?=\s*\())"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    out.replace(leftCall, QStringLiteral("\"left\""));
    return out;
}

QVariant SqlFunctions::left(const QVariant& text, qint64 n)
{
    if (text.isNull() || n < 0)
        return QVariant();
    return codePoints(text.toString(), 0, n);
}

QVariant SqlFunctions::mid(const QVariant& text, qint64 start, qint64 length)
{
    if (text.isNull() || start < 1 || length < 0)
        return QVariant();
    return codePoints(text.toString(), start - 1, length);
}
