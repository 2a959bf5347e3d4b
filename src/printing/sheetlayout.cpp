#include "printing/sheetlayout.h"

#include "data/connection.h"
#include "data/dberror.h"

#include <QMetaType>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <optional>

namespace
{
const QString SheetSettingsSql = QStringLiteral("select * from bbsz ");
const QString BoxPositionSql = QStringLiteral("select * from bqsz where 字段='%1'");

// Column positions in bbsz and bqsz.
constexpr int TopMarginColumn = 0;
constexpr int BottomMarginColumn = 1;
constexpr int LeftMarginColumn = 2;
constexpr int RightMarginColumn = 3;
constexpr int FontSizeColumn = 4;
constexpr int BoxTopColumn = 1;
constexpr int BoxLeftColumn = 2;

// Settings are stored as single-precision numbers; a text that reads as a
// number counts as that number. Null, other text and values out of range
// are no setting at all.
std::optional<double> singleOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double d =
        value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    // Out of range the conversion itself would be undefined.
    if (!ok || !Sheet::fitsSetting(d))
        return std::nullopt;
    return static_cast<float>(d);
}

// One setting at a time: a database failure skips just that setting.
void set(double& target, const RowSetPtr& rows, int column)
{
    skipOnDbError([&] {
        if (const auto v = singleOf(rows->field(column)))
            target = *v;
    });
}
} // namespace

SheetLayout SheetLayout::design()
{
    SheetLayout layout{
        Sheet::DesignMargin, Sheet::DesignMargin, Sheet::DesignMargin, Sheet::DesignMargin, {}};
    for (int n = 1; n <= Sheet::BoxCount; ++n)
        layout.boxes[n - 1] = {Sheet::designBox(n), Sheet::DesignFontSize, QString()};
    return layout;
}

QRectF SheetLayout::pageRect(int number) const
{
    const Sheet::Rect& r = box(number).rect;
    return {leftMargin + r.left, topMargin + Sheet::PageHeaderHeight + r.top, r.width, r.height};
}

SheetLayout ActiveReport_ReportStart(const QVector<Row>& queueRows)
{
    SheetLayout layout = SheetLayout::design();

    // All 113 queries share one connection: opening one per query would
    // cost more than the whole rest of the print.
    std::shared_ptr<Connection> connection;
    skipOnDbError([&] { connection = std::make_shared<Connection>(); });
    const auto query = [&](const QString& sql) {
        return connection ? std::make_shared<RowSet>(connection, sql, QVariantMap()) : RowSetPtr();
    };

    RowSetPtr settings;
    skipOnDbError([&] { settings = query(SheetSettingsSql); });
    if (settings) {
        set(layout.topMargin, settings, TopMarginColumn);
        set(layout.bottomMargin, settings, BottomMarginColumn);
        set(layout.leftMargin, settings, LeftMarginColumn);
        set(layout.rightMargin, settings, RightMarginColumn);
        double fontSize = Sheet::DesignFontSize;
        set(fontSize, settings, FontSizeColumn);
        // A size the sheet cannot print leaves the design size.
        if (Sheet::printableFontSize(fontSize))
            for (SheetBox& box : layout.boxes)
                box.fontSize = fontSize;
    }

    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        skipOnDbError([&] {
            const RowSetPtr position = query(BoxPositionSql.arg(Sheet::boxName(n)));
            if (!position)
                return;
            Sheet::Rect& rect = layout.boxes[n - 1].rect;
            set(rect.top, position, BoxTopColumn);
            set(rect.left, position, BoxLeftColumn);
        });
    }

    const int filled = std::min<int>(queueRows.size(), Sheet::LabelCount);
    for (int label = 1; label <= filled; ++label) {
        const Row& row = queueRows.at(label - 1);
        for (int line = 1; line <= Sheet::LinesPerLabel && line <= row.size(); ++line)
            layout.boxes[Sheet::boxOf(label, line) - 1].text = row.at(line - 1).toString();
    }
    return layout;
}
