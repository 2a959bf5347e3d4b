#include "shell/griddelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>

namespace
{
// A grid shows a few screens of distinct values; more are dropped at once
// and laid out again as they come.
constexpr qsizetype MostTextsKept = 4096;

// Text alone in its cell, without a picture or a check box beside it. A
// grid wraps its cells' text, but text that fits on one line is drawn on
// one line all the same.
bool plainText(const QStyleOptionViewItem& item)
{
    using F = QStyleOptionViewItem;
    if (item.features & (F::HasCheckIndicator | F::HasDecoration))
        return false;
    if (item.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        return false;
    if (item.direction != Qt::LeftToRight || item.textElideMode != Qt::ElideRight)
        return false;
    for (const QChar c : item.text)
        if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

// Where Qt's styles put a cell's line of text: the line is as wide as the
// text's room and the text placed in it to the fraction of a pixel, the
// line's height cut to whole pixels and the line placed in the room.
QPointF textPosition(const QStyleOptionViewItem& item, const QRect& room, const QSizeF& size)
{
    const QRect line = QStyle::alignedRect(item.direction, item.displayAlignment & Qt::AlignVertical_Mask,
                                           QSize(room.width(), int(size.height())), room);
    const Qt::Alignment across = QStyle::visualAlignment(item.direction, item.displayAlignment);
    qreal x = room.x();
    if (across & Qt::AlignRight)
        x += room.width() - size.width();
    else if (across & Qt::AlignHCenter)
        x += (room.width() - size.width()) / 2;
    return {x, qreal(line.top())};
}
} // namespace

qsizetype GridDelegate::shortenedKept() const
{
    return std::count_if(m_shortened.cbegin(), m_shortened.cend(),
                         [](const Shortened& s) { return s.usable; });
}

void GridDelegate::keepFont(const QFont& font) const
{
    if (font != m_textsFont || m_texts.size() + m_shortened.size() >= MostTextsKept) {
        m_texts.clear();
        m_shortened.clear();
        m_textsFont = font;
    }
}

const QStaticText& GridDelegate::laidOut(const QString& text, const QFont& font) const
{
    keepFont(font);
    auto found = m_texts.find(text);
    if (found == m_texts.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.prepare(QTransform(), font);
        found = m_texts.insert(text, laid);
    }
    return *found;
}

const GridDelegate::Shortened& GridDelegate::shortened(const QStyleOptionViewItem& item,
                                                       const QRect& room) const
{
    keepFont(item.font);
    const bool wraps = item.features & QStyleOptionViewItem::WrapText;
    const QString key = QStringLiteral("%1 %2 %3 %4 ")
                            .arg(room.width())
                            .arg(room.height())
                            .arg(int(item.displayAlignment))
                            .arg(int(wraps)) +
                        item.text;
    auto found = m_shortened.find(key);
    if (found != m_shortened.end())
        return *found;

    // The whole text laid out in lines as wide as the room. Centred in its
    // cell, it is shown from its start: as many lines as the room holds,
    // the last of them shortened with "…" when text follows it. A line
    // wider than the room is shortened in any case.
    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setTextDirection(item.direction);
    option.setAlignment(QStyle::visualAlignment(item.direction, item.displayAlignment));
    const bool fromStart = item.displayAlignment & Qt::AlignVCenter;
    QTextLayout whole(item.text, item.font);
    whole.setTextOption(option);
    whole.beginLayout();
    qreal height = 0;
    int lastSeen = -1;
    for (int i = 0;; ++i) {
        QTextLine line = whole.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (fromStart && height + line.height() > room.height()) {
            lastSeen = whole.createLine().isValid() ? i : -1;
            break;
        }
    }
    whole.endLayout();
    const QRect block = QStyle::alignedRect(Qt::LayoutDirectionAuto, item.displayAlignment,
                                            whole.boundingRect().size().toSize(), room);
    Shortened result;
    QString shown;
    height = 0;
    const QFontMetrics metrics(item.font);
    const int lines = whole.lineCount();
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = whole.lineAt(i);
        height += line.height();
        if (height + block.top() <= room.top())
            continue;
        QString part = whole.text().mid(line.textStart(), line.textLength());
        const bool tooWide = line.naturalTextWidth() > room.width();
        bool last = lastSeen == i;
        if (!tooWide && i + 1 < lines) {
            const int halfNext = height + whole.lineAt(i + 1).height() / 2;
            last = last || halfNext + block.top() > room.height() + room.top();
        }
        if (tooWide || last) {
            if (last) {
                if (part.endsWith(QChar::LineSeparator))
                    part.chop(1);
                part += QChar(0x2026);
            }
            shown += metrics.elidedText(part, item.textElideMode, room.width());
            if (i < lines - 1 && !shown.endsWith(QChar::LineSeparator))
                shown += QChar::LineSeparator;
        } else {
            shown += part;
        }
        if (height + block.top() >= room.bottom() || lastSeen == i)
            break;
    }
    if (shown.endsWith(QChar::LineSeparator))
        shown.chop(1);
    result.usable = !shown.contains(QChar::LineSeparator);
    result.text.setText(shown);
    result.text.setTextFormat(Qt::PlainText);
    result.text.setPerformanceHint(QStaticText::AggressiveCaching);
    result.text.prepare(QTransform(), item.font);
    return *m_shortened.insert(key, result);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (!plainText(item)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The text's room in the cell, as Qt's styles keep it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = item.rect.adjusted(margin, 0, -margin, 0);
    const QStaticText* text = item.text.isEmpty() ? nullptr : &laidOut(item.text, item.font);
    QSizeF size = text ? text->size() : QSizeF();
    // A text that does not fit is shown shortened.
    if (size.width() > room.width() || size.height() > room.height()) {
        const Shortened& cut = shortened(item, room);
        if (!cut.usable) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        text = &cut.text;
        size = text->size();
    }
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
    if (!text)
        return;
    QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(item.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QPen pen = painter->pen();
    const QFont font = painter->font();
    painter->setPen(item.palette.color(
        group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(item.font);
    painter->drawStaticText(textPosition(item, room, size), *text);
    painter->setFont(font);
    painter->setPen(pen);
}
