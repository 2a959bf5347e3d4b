/*
 * Builds the sheet layout that one print uses, starting from the design values and overlaying
 * whatever usable data is stored. readSheetLayout reads settings, positions and label stock from
 * the stores, then hands the first two to layoutSheet, which works only on its arguments. There,
 * margins, font size and box places pass through storedSetting, so an unusable value leaves the
 * design value standing. Label texts go in last, and the stock outlines are added after
 * layoutSheet returns.
 */
#include "printing/sheetlayout.h"

#include "data/dberror.h"
#include "data/stocksettingsstore.h"
#include "printing/labelstock.h"

#include <QHash>
#include <QMetaType>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace
{
// Leaves the target untouched when the stored value is unusable, so the target must already hold
// its fallback.
void set(double& target, const QVariant& stored)
{
    if (const auto v = storedSetting(stored))
        target = *v;
}
} // namespace

std::optional<double> storedSetting(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double d =
        value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    // Out of range the conversion itself would be undefined.
    if (!ok || !Sheet::fitsSetting(d))
        return std::nullopt;
    // Narrowing drops digits that single precision cannot hold: 0.1 comes back as about
    // 0.100000001.
    return static_cast<float>(d);
}

SheetLayout SheetLayout::design()
{
    SheetLayout layout{Sheet::DesignMargin, Sheet::DesignMargin, Sheet::DesignMargin, Sheet::DesignMargin, {},
                       std::nullopt};
    for (int n = 1; n <= Sheet::BoxCount; ++n)
        layout.boxes[n - 1] = {Sheet::designBox(n), Sheet::DesignFontSize, QString()};
    return layout;
}

QRectF SheetLayout::pageRect(int number) const
{
    // Box numbers start at 1; box() throws std::out_of_range for a number outside the array. With
    // a left margin of 200 and a box left of 300, the rectangle starts at 500.
    const Sheet::Rect& r = box(number).rect;
    return {leftMargin + r.left, topMargin + Sheet::PageHeaderHeight + r.top, r.width, r.height};
}

SheetLayout layoutSheet(const std::optional<StoredSheetSettings>& settings,
                        const QVector<StoredBoxPosition>& positions, const QVector<Row>& labels)
{
    SheetLayout layout = SheetLayout::design();

    if (settings) {
        set(layout.topMargin, settings->topMargin);
        set(layout.bottomMargin, settings->bottomMargin);
        set(layout.leftMargin, settings->leftMargin);
        set(layout.rightMargin, settings->rightMargin);
        double fontSize = Sheet::DesignFontSize;
        set(fontSize, settings->fontSize);
        // A size the sheet cannot print leaves the design size.
        if (Sheet::printableFontSize(fontSize))
            for (SheetBox& box : layout.boxes)
                box.fontSize = fontSize;
    }

    // The hash points into `positions`, which must stay unchanged while it is in use.
    QHash<QString, const StoredBoxPosition*> byName;
    for (const StoredBoxPosition& position : positions) {
        const QString key = boxNameKey(position.name);
        if (!byName.contains(key))
            byName.insert(key, &position);
    }
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        const StoredBoxPosition* position = byName.value(boxNameKey(Sheet::boxName(n)));
        if (!position)
            continue;
        // Only the place is stored; width and height stay as designed.
        Sheet::Rect& rect = layout.boxes[n - 1].rect;
        set(rect.top, position->top);
        set(rect.left, position->left);
    }

    // Labels beyond the sheet are ignored, and boxes without a label or line keep their empty
    // text.
    const int filled = std::min<int>(labels.size(), Sheet::LabelCount);
    for (int label = 1; label <= filled; ++label) {
        const Row& lines = labels.at(label - 1);
        for (int line = 1; line <= Sheet::LinesPerLabel && line <= lines.size(); ++line)
            layout.boxes[Sheet::boxOf(label, line) - 1].text = lines.at(line - 1).toString();
    }
    return layout;
}

SheetLayout readSheetLayout(const QVector<Row>& labels, std::optional<DbError>* unreadable)
{
    std::optional<StoredSheetSettings> settings;
    QVector<StoredBoxPosition> positions;
    std::optional<DbError> failure;
    // Each read is caught separately, so a failure in the settings still lets the positions load.
    // The first failure is the one reported.
    const auto read = [&failure](const std::function<void()>& step) {
        try {
            step();
        } catch (const DbError& e) {
            if (!failure)
                failure = e;
        }
    };
    read([&] { settings = SheetSettingsStore::read(); });
    read([&] { positions = BoxPositionStore::read(); });
    // Written on success too, which clears an earlier failure held by the caller.
    if (unreadable)
        *unreadable = failure;
    SheetLayout layout = layoutSheet(settings, positions, labels);
    // The stock is described or not; a file without its table has none.
    std::optional<StoredStock> stock;
    // A database failure here is not passed to `unreadable`; the layout just has no label
    // outlines.
    skipOnDbError([&] { stock = StockSettingsStore().stock(); });
    if (stock)
        layout.setLabelCells(LabelStock::fromStored(*stock));
    return layout;
}

void SheetLayout::setLabelCells(const LabelStock& stock)
{
    std::array<QRectF, Sheet::LabelCount> cells;
    for (int label = 1; label <= Sheet::LabelCount; ++label)
        cells[label - 1] = stock.cellRect(label);
    labelCells = cells;
}
