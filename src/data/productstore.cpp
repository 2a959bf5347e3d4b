#include "data/productstore.h"

namespace
{
const QString Table = QStringLiteral("hwxx");

// The text as a LIKE pattern between a prefix and a suffix: backslash, %
// and _ in the text stand for themselves.
QString pattern(const char* prefix, const char* suffix)
{
    return QStringLiteral(
               R"('%1' || replace(replace(replace(:t,'\','\\'),'%','\%'),'_','\_') || '%2' escape '\')")
        .arg(QLatin1String(prefix), QLatin1String(suffix));
}

// The condition on a value c for a text of n characters. The full rule is
// sixteen comparisons: the first one to six characters, the whole value, or
// the two characters from any position 2 to 10 equal the text. For a text
// of a given length most of them cannot hold: it can only equal the first n
// characters, or, when n is 2, two characters from positions 1 to 10, or,
// when n is 1, the last of 2 to 10 characters. Writing only what can hold,
// as one pass of LIKE over the value where possible, selects the same rows
// and keeps a search at every keystroke fast on a large table. LIKE ignores
// the letter case of A to Z, as the columns' NOCASE does.
QString conditionFor(const QString& c, int n)
{
    if (n == 0)
        return QStringLiteral("length(%1) < 10 and :t = ''").arg(c);
    if (n == 1)
        // Holding the character at all is the quick test that most values fail.
        return QStringLiteral("%1 like %2 and (%1 like %3 or (length(%1) <= 10 and %1 like %4))")
            .arg(c, pattern("%", "%"), pattern("", "%"), pattern("_%", ""));
    if (n == 2)
        return QStringLiteral("%1 like %2 and (length(%1) <= 11 or substr(%1,1,11) like %2)")
            .arg(c, pattern("%", "%"));
    if (n <= 6)
        return QStringLiteral("%1 like %2").arg(c, pattern("", "%"));
    return QStringLiteral("%1 = :t collate nocase").arg(c);
}
} // namespace

Query ProductStore::all()
{
    return {QStringLiteral("select * from hwxx"), {}, Table};
}

Row ProductStore::rowOf(const Product& product)
{
    return {product.code, product.name, product.origin, product.cut, product.inspector};
}

QString ProductStore::columnName(ProductField field)
{
    return field == ProductField::Code ? QStringLiteral("商品编码") : QStringLiteral("品名");
}

Query ProductStore::search(ProductField field, const QString& text)
{
    // Characters as the database counts them: a character outside the basic
    // plane is one.
    const int n = int(text.toUcs4().size());
    return {QStringLiteral("select * from hwxx where ") + conditionFor(sqlName(columnName(field)), n),
            {{QStringLiteral(":t"), text}},
            Table};
}
