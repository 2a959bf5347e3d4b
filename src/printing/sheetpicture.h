#pragma once

#include "printing/labelstock.h"
#include "printing/length.h"
#include "printing/sheetlayout.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <optional>

// The sheet on screen, drawn by the same painter as the preview, the paper
// and the PDF, in layers: the paper, the label stock's outlines, the boxes'
// text, the boxes' outlines and the labels' handles, and over them the
// selection. The layers below the selection are kept as one image, made
// anew only when what they show changes; while a drag lasts, the boxes being
// moved are drawn once into an image of their own that follows the mouse.
//
// A click picks a box. Dragging a box moves it; dragging a label's handle,
// or a box with Ctrl held, moves the whole label. Shift keeps a drag
// straight across or down. The arrow keys nudge the selection by 0.5 mm,
// with Shift by 5 mm. Ctrl with the mouse wheel (or Ctrl+plus, Ctrl+minus)
// zooms in and out around the pointer, Ctrl+0 shows the whole page again,
// the wheel scrolls a page larger than the picture. The picture stores nothing: it asks for a move when a
// drag ends or a key nudges, and shows the sheet it is given.
class SheetPicture : public QWidget
{
    Q_OBJECT
public:
    static constexpr Length Nudge = Length::fromMm(0.5);
    static constexpr Length LongNudge = Length::fromMm(5);

    // The sizes the page is shown at, the whole page fitting the picture
    // being 1.
    static const QVector<double>& zoomSteps();

    explicit SheetPicture(QWidget* parent = nullptr);

    // The sheet to show. Labels from `filledLabels` + 1 on have no queued
    // label: their lines show the captions, in grey.
    void setSheet(const SheetLayout& layout, int filledLabels);
    // The item on each of the seven lines ("品名", "产地", …).
    void setCaptions(const QStringList& captions);
    // The label stock whose outlines are drawn; none draws none.
    void setStock(const std::optional<LabelStock>& stock);
    // A locked picture shows the sheet but takes no clicks, drags or keys.
    void setLocked(bool locked);
    // Shows the page at `zoom` times the size that fits, keeping the paper
    // under a point of the widget where it is (by default its middle).
    void setZoom(double zoom);
    void setZoom(double zoom, const QPointF& keep);
    double zoom() const { return m_zoom; }

    const SheetLayout& sheet() const { return m_layout; }
    const std::optional<LabelStock>& stock() const { return m_stock; }

    // The picked box (0 for none), and whether its whole label is picked.
    int selectedBox() const { return m_selectedBox; }
    bool labelSelected() const { return m_labelSelected; }
    // The boxes a move of the selection moves.
    QVector<int> selectedBoxes() const;
    // Picks a box, as the grid's current row does; no signal.
    void selectBox(int box);
    // How far the selection is being dragged, across and down; nothing while
    // no drag lasts.
    Length dragAcross() const;
    Length dragDown() const;

    // Where the paper, a box and a label's handle are on the widget.
    QRectF pageArea() const;
    QRectF boxArea(int box) const;
    QRectF handleArea(int label) const;
    // One pixel of the picture on the paper.
    Length pixelLength() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A click picked a box (or its label).
    void boxPicked(int box);
    // A drag ended or a key nudged: the boxes are to move by this much.
    void moveRequested(const QVector<int>& boxes, Length down, Length across);
    // The selection changed or is being dragged.
    void selectionMoved();
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // What the mouse is doing: nothing, pressed on a box or handle but not
    // yet moved far enough to drag, or dragging.
    enum class State { Idle, Pressed, Moving };

    void fitPage();
    void stepZoom(int steps, const QPointF& keep);
    void ensureVisible(int box);
    QPointF toWidget(const QPointF& paperTwips) const;
    double pixelsPerTwip() const;
    // A box's rectangle on the paper, as tall as its line of text.
    QRectF boxOnPaper(int box) const;
    QRectF labelOnPaper(int label) const;
    int boxAt(const QPointF& at) const;
    int handleAt(const QPointF& at) const;

    void invalidate();
    void renderPage();
    void renderSprite();
    void paintLayers(QPainter& painter, const QVector<int>& skipped, const QPointF& originTwips) const;
    void drawSelection(QPainter& painter) const;
    QPointF dragPixels() const;
    void startMoving();
    void endMoving();
    void requestMove(const QVector<int>& boxes, Length down, Length across);
    void updateCursor(const QPointF& at, Qt::KeyboardModifiers modifiers);

    SheetLayout m_layout;
    // The height of a line of text at each font size, in twips: measured
    // once, asked for at every mouse move.
    mutable QHash<double, double> m_lineHeights;
    int m_filledLabels = 0;
    QStringList m_captions;
    std::optional<LabelStock> m_stock;
    bool m_locked = false;

    int m_selectedBox = 0;
    bool m_labelSelected = false;

    // The page on the widget: whole dots per inch, so that the painter's
    // fonts and its positions agree; scrolled by so many pixels where it is
    // larger than the widget.
    double m_zoom = 1;
    QPointF m_scroll;
    int m_dotsPerInch = 0;
    QRect m_pageRect;

    QImage m_page; // paper, stock, text, box outlines and handles
    bool m_pageValid = false;

    State m_state = State::Idle;
    QPointF m_pressedAt;
    QPointF m_mouseAt;
    bool m_straight = false; // Shift held: across or down only
    QVector<int> m_moving;
    QImage m_sprite; // the moving boxes
    QPointF m_spriteAt;
};
