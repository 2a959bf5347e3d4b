#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// How a grid draws its cells: as Qt's delegate does, pixel for pixel, but a
// cell of one line of text that fits is drawn from text laid out once and
// kept. Qt's delegate lays out every cell's text twice at each paint (once
// to measure it, once to see whether it must be shortened with "…"), and a
// grid's cells repeat the same few values: the same product, origin and
// inspector down a queue of copies. Anything else (the cell with the focus
// frame, text that must be shortened or go on more lines, a cell being
// edited) is
// left to Qt's delegate.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // How many texts are kept laid out.
    qsizetype textsKept() const { return m_texts.size(); }

private:
    const QStaticText& laidOut(const QString& text, const QFont& font) const;

    mutable QHash<QString, QStaticText> m_texts;
    mutable QFont m_textsFont;
};
