#include "data/fieldorderstore.h"

#include "data/connection.h"
#include "data/rowset.h"

namespace
{
const QString OrderSql = QStringLiteral("select * from sz ");
} // namespace

bool FieldOrder::isComplete() const
{
    for (int line = 1; line <= ItemCount - 1; ++line) {
        const QVariant value = items.value(line - 1);
        if (!value.isNull() && value.toString().isEmpty())
            return false;
    }
    return true;
}

QString FieldOrder::caption(int line) const
{
    return items.value(line - 1).toString();
}

std::optional<FieldOrder> FieldOrderStore::read()
{
    const RowSetPtr rows = openQuery({OrderSql});
    if (rows->eof())
        return std::nullopt;
    FieldOrder order;
    for (int i = 0; i < FieldOrder::ItemCount; ++i)
        order.items << (i < rows->columnCount() ? rows->field(i) : QVariant());
    return order;
}

void FieldOrderStore::write(const QStringList& items)
{
    // The first row is the one the program reads: the order goes there, so
    // an incomplete row stored earlier cannot keep hiding it.
    const RowSetPtr rows = openQuery({OrderSql, {}, QStringLiteral("sz")});
    if (rows->eof())
        rows->addNew();
    for (int i = 0; i < FieldOrder::ItemCount; ++i)
        rows->setField(i, items.value(i, QStringLiteral("")));
    rows->update();
}
