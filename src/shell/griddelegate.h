#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// How a grid draws its cells: as Qt's delegate does, pixel for pixel, but a
// cell of text is drawn from text laid out once and kept. Qt's delegate lays
// out every cell's text twice at each paint (once to measure it, once to see
// whether it must be shortened with "…"), and a grid's cells repeat the same
// few values: the same product, origin and inspector down a queue of copies.
// Text too long for its cell is shortened as Qt's styles shorten it, once
// for each text and room. Anything else (the cell with the focus frame, text
// on more lines, a cell being edited) is left to Qt's delegate.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // How many texts are kept laid out, whole or shortened (for a room).
    qsizetype textsKept() const { return m_texts.size(); }
    qsizetype shortenedKept() const;

private:
    // A text too long for its room, as it is shown: shortened to one line,
    // placed as a text that fits. Not `usable` when what is shown takes more
    // than one line.
    struct Shortened {
        QStaticText text;
        bool usable = false;
    };

    const QStaticText& laidOut(const QString& text, const QFont& font) const;
    const Shortened& shortened(const QStyleOptionViewItem& item, const QRect& room) const;
    void keepFont(const QFont& font) const;

    mutable QHash<QString, QStaticText> m_texts;
    mutable QHash<QString, Shortened> m_shortened;
    mutable QFont m_textsFont;
};
