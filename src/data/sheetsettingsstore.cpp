#include "data/sheetsettingsstore.h"

namespace
{
// Columns of bbsz: top, bottom, left and right margin, font size.
enum SettingsColumn { TopMargin, BottomMargin, LeftMargin, RightMargin, FontSize };
// Columns of bqsz: the box's name, top and left.
enum PositionColumn { BoxName, BoxTop, BoxLeft };
} // namespace

Query SheetSettingsStore::all()
{
    return {QStringLiteral("select *  from bbsz"), {}, QStringLiteral("bbsz")};
}

QVector<SettingKind> SheetSettingsStore::columnKinds()
{
    return {SettingKind::Twips, SettingKind::Twips, SettingKind::Twips, SettingKind::Twips,
            SettingKind::Points};
}

std::optional<StoredSheetSettings> SheetSettingsStore::read()
{
    const RowSetPtr rows = openQuery({QStringLiteral("select * from bbsz ")});
    if (rows->eof())
        return std::nullopt;
    const auto at = [&](int column) {
        return column < rows->columnCount() ? rows->field(column) : QVariant();
    };
    return StoredSheetSettings{at(TopMargin), at(BottomMargin), at(LeftMargin), at(RightMargin),
                               at(FontSize)};
}

Query BoxPositionStore::all()
{
    return {QStringLiteral("select *  from bqsz"), {}, QStringLiteral("bqsz")};
}

QVector<SettingKind> BoxPositionStore::columnKinds()
{
    return {SettingKind::Text, SettingKind::Twips, SettingKind::Twips};
}

QVector<StoredBoxPosition> BoxPositionStore::read()
{
    const RowSetPtr rows = openQuery({QStringLiteral("select * from bqsz")});
    QVector<StoredBoxPosition> positions;
    positions.reserve(rows->recordCount());
    for (int i = 0; i < rows->recordCount(); ++i) {
        const Row& row = rows->row(i);
        positions.append({row.value(BoxName).toString(), row.value(BoxTop), row.value(BoxLeft)});
    }
    return positions;
}
