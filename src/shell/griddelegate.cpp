#include "shell/griddelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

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

const QStaticText& GridDelegate::laidOut(const QString& text, const QFont& font) const
{
    if (font != m_textsFont || m_texts.size() >= MostTextsKept) {
        m_texts.clear();
        m_textsFont = font;
    }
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
    const QSizeF size = text ? text->size() : QSizeF();
    if (size.width() > room.width() || size.height() > room.height()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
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
