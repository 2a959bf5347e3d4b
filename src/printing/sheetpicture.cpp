/*
 * Shows the sheet in a widget and turns mouse and key input into requests to move boxes. fitPage()
 * sets the scale and corner on which the conversions between paper twips and widget pixels rest,
 * so it has to run before they mean anything. Painting reuses one page image until it is marked
 * stale, then lays the dragged boxes' sprite and the selection over it. A drag goes from Idle
 * through Pressed to Moving; on release the local layout changes at once and moveRequested()
 * passes the move on.
 */
#include "printing/sheetpicture.h"

#include "design/sheetdesign.h"
#include "printing/sheetpainter.h"
#include "printing/stockarrangement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace
{
// Round the page on the widget.
constexpr int PageMargin = 10;
// In widget pixels, so a handle keeps its size at every zoom.
constexpr double HandleSize = 8;
constexpr double CaptionOpacity = 0.4;

const QColor Desk(128, 132, 138);
const QColor Liner(236, 233, 222); // the stock's backing paper between the labels
const QColor StockLine(95, 140, 200);
const QColor BoxLine(170, 178, 190);
const QColor CutLine(200, 30, 30);
const QColor Accent(0, 110, 220);

double inches(Length length)
{
    return length.twips() / Length::TwipsPerInch;
}

// The whole paper, for a page that prints everywhere: the picture shows
// what the painter draws, not what a printer's edge would cut.
QRectF paperTwips()
{
    return {0, 0, StockPaper::Width.twips(), StockPaper::Height.twips()};
}

// An image whose dots per inch are the picture's, so that the painter's
// fonts come out at the page's scale.
QImage pageImage(const QSize& size, int dotsPerInch, qreal pixelRatio)
{
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    // An inch is 0.0254 m, so 96 dots per inch become 3780 dots per metre.
    const int dotsPerMetre = int(std::lround(dotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}
} // namespace

SheetPicture::SheetPicture(QWidget* parent) : QWidget(parent), m_layout(SheetLayout::design())
{
    // Strong focus lets a click or Tab bring the arrow keys here, and tracking delivers the moves
    // without a button that updateCursor() needs. The opaque attribute obliges paintEvent() to
    // fill the whole widget.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SheetPicture::setSheet(const SheetLayout& layout, int filledLabels)
{
    m_layout = layout;
    m_filledLabels = filledLabels;
    invalidate();
    // A new layout can move the selected boxes, so listeners are told although the selection
    // itself is unchanged.
    emit selectionMoved();
}

void SheetPicture::setCaptions(const QStringList& captions)
{
    m_captions = captions;
    invalidate();
}

void SheetPicture::setStock(const std::optional<LabelStock>& stock)
{
    m_stock = stock;
    invalidate();
}

void SheetPicture::setLocked(bool locked)
{
    m_locked = locked;
    if (locked && m_state != State::Idle) {
        // A drag cut off by locking is dropped: no moveRequested() is sent, and the boxes show
        // again where the layout has them.
        endMoving();
        m_state = State::Idle;
    }
    unsetCursor();
    update();
}

QVector<int> SheetPicture::selectedBoxes() const
{
    // Box 0 means no selection and gives an empty list. With a whole label picked, the list covers
    // all its lines, whichever of them is the picked box.
    if (m_selectedBox <= 0)
        return {};
    if (!m_labelSelected)
        return {m_selectedBox};
    QVector<int> boxes;
    const int label = Sheet::labelOfBox(m_selectedBox);
    for (int line = 1; line <= Sheet::LinesPerLabel; ++line)
        boxes << Sheet::boxOf(label, line);
    return boxes;
}

void SheetPicture::selectBox(int box)
{
    if (box == m_selectedBox && !m_labelSelected)
        return;
    // A number outside 1 … BoxCount clears the selection. selectionMoved() follows, but not
    // boxPicked(), which is kept for mouse presses.
    m_selectedBox = box >= 1 && box <= Sheet::BoxCount ? box : 0;
    m_labelSelected = false;
    ensureVisible(m_selectedBox);
    update();
    emit selectionMoved();
}

Length SheetPicture::dragAcross() const
{
    // At 96 dots per inch a pixel is 1440 / 96 = 15 twips, so a drag of 10 pixels gives 150 twips.
    return m_state == State::Moving ? Length::fromTwips(dragPixels().x() / pixelsPerTwip()) : Length();
}

Length SheetPicture::dragDown() const
{
    return m_state == State::Moving ? Length::fromTwips(dragPixels().y() / pixelsPerTwip()) : Length();
}

QSize SheetPicture::sizeHint() const
{
    // About the size of a printed A5 page: every line of a label can be read.
    constexpr int dotsPerInch = 56;
    return QSize(int(inches(StockPaper::Width) * dotsPerInch),
                 int(inches(StockPaper::Height) * dotsPerInch)) +
           QSize(2 * PageMargin, 2 * PageMargin);
}

QSize SheetPicture::minimumSizeHint() const
{
    constexpr int dotsPerInch = 30;
    return QSize(int(inches(StockPaper::Width) * dotsPerInch),
                 int(inches(StockPaper::Height) * dotsPerInch)) +
           QSize(2 * PageMargin, 2 * PageMargin);
}

const QVector<double>& SheetPicture::zoomSteps()
{
    static const QVector<double> steps{1, 1.5, 2, 3, 4};
    return steps;
}

void SheetPicture::fitPage()
{
    const double across = (width() - 2 * PageMargin) / inches(StockPaper::Width);
    const double down = (height() - 2 * PageMargin) / inches(StockPaper::Height);
    // The tighter direction decides. Rounding down keeps the page from outgrowing its room: 800
    // pixels for 8.3 inches give 96.4, hence 96. The minimum of 8 keeps the scale above zero in a
    // tiny widget.
    const int dotsPerInch = std::max(8, int(std::floor(std::min(across, down) * m_zoom)));
    const QSize size(int(std::lround(inches(StockPaper::Width) * dotsPerInch)),
                     int(std::lround(inches(StockPaper::Height) * dotsPerInch)));
    // In the middle where the page fits, scrolled where it does not.
    const auto place = [](int room, int page, double& scroll) {
        // A room of 500 leaves 480 inside the margins. A page of 400 starts at 50; a page of 600
        // scrolls from 0 to 120, so its start runs from 10 to -110. `scroll` refers into m_scroll,
        // so the clamped value is stored back.
        const int inside = room - 2 * PageMargin;
        if (page <= inside) {
            scroll = 0;
            return (room - page) / 2;
        }
        scroll = std::clamp(scroll, 0.0, double(page - inside));
        return PageMargin - int(std::lround(scroll));
    };
    const QPoint corner(place(width(), size.width(), m_scroll.rx()),
                        place(height(), size.height(), m_scroll.ry()));
    // Scrolling changes only the corner and leaves the page image usable; a new scale or size
    // needs a new image.
    if (dotsPerInch != m_dotsPerInch || size != m_pageRect.size())
        invalidate();
    m_dotsPerInch = dotsPerInch;
    m_pageRect = QRect(corner, size);
}

void SheetPicture::setZoom(double zoom)
{
    setZoom(zoom, QRectF(rect()).center());
}

void SheetPicture::setZoom(double zoom, const QPointF& keep)
{
    zoom = std::clamp(zoom, zoomSteps().constFirst(), zoomSteps().constLast());
    // A drag keeps its start point and its sprite in pixels of the current scale, so a zoom is
    // ignored while it lasts.
    if (zoom == m_zoom || m_state == State::Moving)
        return;
    // The paper point has to be taken with the old scale and corner, before fitPage() replaces
    // both.
    const QPointF paper = (keep - QPointF(m_pageRect.topLeft())) / pixelsPerTwip();
    m_zoom = zoom;
    fitPage();
    // Scroll so that the same point of the paper is under `keep` again.
    const QPointF corner = keep - paper * pixelsPerTwip();
    // This inverts the placing in fitPage(), where the corner is PageMargin less the scroll. The
    // second fitPage() clamps the result; where the page fits it is centred instead, and the point
    // under `keep` may shift.
    m_scroll = QPointF(PageMargin, PageMargin) - corner;
    fitPage();
    update();
    emit zoomChanged(m_zoom);
}

void SheetPicture::stepZoom(int steps, const QPointF& keep)
{
    const QVector<double>& zooms = zoomSteps();
    int at = 0;
    // Finds the last step that is not above the current zoom. From 2 one step up leads to 3; from
    // 4 the index is clamped, and setZoom() returns without a change.
    while (at + 1 < zooms.size() && zooms.at(at + 1) <= m_zoom)
        ++at;
    setZoom(zooms.at(std::clamp(at + steps, 0, int(zooms.size()) - 1)), keep);
}

void SheetPicture::ensureVisible(int box)
{
    if (box <= 0 || m_dotsPerInch == 0)
        return;
    const QRectF view = QRectF(rect()).adjusted(PageMargin, PageMargin, -PageMargin, -PageMargin);
    const QRectF area = boxArea(box);
    // A box wholly in view leaves the scroll alone. Otherwise its centre is brought to the middle
    // of the view, as far as the clamping in fitPage() permits.
    if (view.contains(area))
        return;
    m_scroll += area.center() - view.center();
    fitPage();
    update();
}

double SheetPicture::pixelsPerTwip() const
{
    return m_dotsPerInch / Length::TwipsPerInch;
}

Length SheetPicture::pixelLength() const
{
    return Length::fromTwips(1 / pixelsPerTwip());
}

QPointF SheetPicture::toWidget(const QPointF& paperTwips) const
{
    return QPointF(m_pageRect.topLeft()) + paperTwips * pixelsPerTwip();
}

QRectF SheetPicture::pageArea() const
{
    return QRectF(m_pageRect);
}

QRectF SheetPicture::boxOnPaper(int box) const
{
    QRectF rect = m_layout.pageRect(box);
    // A text taller than its box still shows its whole line.
    const double points = m_layout.box(box).fontSize;
    auto line = m_lineHeights.constFind(points);
    if (line == m_lineHeights.cend())
        line = m_lineHeights.insert(points, sheetLineHeight(points).twips());
    rect.setHeight(std::max(rect.height(), *line));
    return rect;
}

QRectF SheetPicture::labelOnPaper(int label) const
{
    QRectF rect;
    for (int line = 1; line <= Sheet::LinesPerLabel; ++line)
        rect = rect.united(boxOnPaper(Sheet::boxOf(label, line)));
    return rect;
}

QRectF SheetPicture::boxArea(int box) const
{
    const QRectF paper = boxOnPaper(box);
    QRectF area(toWidget(paper.topLeft()), paper.size() * pixelsPerTwip());
    // Boxes in a drag are reported where they are drawn, so the selection frame follows the sprite
    // while m_layout still holds the old position.
    if (m_moving.contains(box))
        area.translate(dragPixels());
    return area;
}

QRectF SheetPicture::handleArea(int label) const
{
    QPointF corner = toWidget(labelOnPaper(label).topLeft());
    // The handle follows the drag only when the whole label moves; a single box dragged away
    // leaves it behind.
    if (m_moving.contains(Sheet::boxOf(label, 1)) && m_moving.size() == Sheet::LinesPerLabel)
        corner += dragPixels();
    // The handle's lower right corner meets the label's upper left one, so it does not cover the
    // label's own boxes.
    return {corner - QPointF(HandleSize, HandleSize), QSizeF(HandleSize, HandleSize)};
}

int SheetPicture::boxAt(const QPointF& at) const
{
    // The picked box first: of boxes that overlap, the one the user works on.
    if (m_selectedBox > 0 && boxArea(m_selectedBox).contains(at))
        return m_selectedBox;
    // Counted down because boxes are painted in ascending order: where two overlap, the one on top
    // is found.
    for (int box = Sheet::BoxCount; box >= 1; --box)
        if (boxArea(box).contains(at))
            return box;
    return 0;
}

int SheetPicture::handleAt(const QPointF& at) const
{
    for (int label = 1; label <= Sheet::LabelCount; ++label)
        if (handleArea(label).adjusted(-1, -1, 1, 1).contains(at))
            return label;
    return 0;
}

void SheetPicture::invalidate()
{
    m_pageValid = false;
    update();
}

void SheetPicture::paintLayers(QPainter& painter, const QVector<int>& boxes, const QPointF& originTwips) const
{
    const double scale = pixelsPerTwip();
    const SheetPage page{double(m_dotsPerInch), double(m_dotsPerInch), originTwips, paperTwips()};

    // paintSheet() skips empty texts, so both copies start blank and each box in `boxes` is filled
    // in just one of them. With two filled labels, label 2 shows its own text and label 3 the
    // captions. A missing caption leaves the box empty.
    SheetLayout queued = m_layout;
    SheetLayout captions = m_layout;
    for (int n = 1; n <= Sheet::BoxCount; ++n) {
        queued.boxes[n - 1].text.clear();
        captions.boxes[n - 1].text.clear();
    }
    for (int n : boxes) {
        if (Sheet::labelOfBox(n) <= m_filledLabels)
            queued.boxes[n - 1].text = m_layout.box(n).text;
        else
            captions.boxes[n - 1].text = m_captions.value(Sheet::lineOfBox(n) - 1);
    }
    if (m_stock) {
        queued.setLabelCells(*m_stock);
        captions.setLabelCells(*m_stock);
    }
    QVector<int> cut = paintSheet(painter, page, queued).cutBoxes;
    painter.save();
    painter.setOpacity(CaptionOpacity);
    cut += paintSheet(painter, page, captions).cutBoxes;
    painter.restore();

    // A box whose text is cut short, or runs past its label, is outlined
    // in red, so that no text is cut silently.
    painter.save();
    QPen outline(BoxLine);
    outline.setCosmetic(true);
    QPen cutOutline(CutLine);
    cutOutline.setCosmetic(true);
    cutOutline.setWidth(2);
    painter.setBrush(Qt::NoBrush);
    for (int n : boxes) {
        // The origin is zero for the page image and m_spriteAt for the sprite, which brings the
        // same paper coordinates into the smaller image.
        const QRectF twips = m_layout.pageRect(n).translated(-originTwips);
        const QRectF pixels(twips.topLeft() * scale, twips.size() * scale);
        painter.setPen(cut.contains(n) ? cutOutline : outline);
        // With a one-pixel pen drawRect() covers one pixel more than the width and height given,
        // hence the -1.
        painter.drawRect(pixels.toAlignedRect().adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void SheetPicture::renderPage()
{
    m_page = pageImage(m_pageRect.size(), m_dotsPerInch, devicePixelRatioF());
    m_page.fill(m_stock ? Liner : QColor(Qt::white));
    QPainter painter(&m_page);
    if (m_stock) {
        const double scale = pixelsPerTwip();
        QPen line(StockLine);
        line.setCosmetic(true);
        painter.setPen(line);
        painter.setBrush(Qt::white);
        for (int label = 1; label <= Sheet::LabelCount; ++label) {
            const QRectF cell = m_stock->cellRect(label);
            const QRectF pixels(cell.topLeft() * scale, cell.size() * scale);
            painter.drawRect(pixels.toAlignedRect().adjusted(0, 0, -1, -1));
        }
    }
    // Boxes being dragged are left out, since the sprite shows them; otherwise they would appear
    // twice.
    QVector<int> still;
    for (int n = 1; n <= Sheet::BoxCount; ++n)
        if (!m_moving.contains(n))
            still << n;
    paintLayers(painter, still, QPointF());
    m_pageValid = true;
}

void SheetPicture::renderSprite()
{
    QRectF bounds;
    for (int n : std::as_const(m_moving))
        bounds = bounds.united(boxOnPaper(n));
    // Whole pixels of the page, so the text lies on the same pixels as in
    // the page's image and does not jump when the drag starts.
    const double scale = pixelsPerTwip();
    // toAlignedRect() rounds outwards, and two more pixels leave room for the outlines. At 15
    // twips a pixel, a left edge of 1000 twips is 66.7 pixels, becomes 66 and then 64, and
    // m_spriteAt holds 960 twips.
    const QRect pixels =
        QRectF(bounds.topLeft() * scale, bounds.size() * scale).toAlignedRect().adjusted(-2, -2, 2, 2);
    m_spriteAt = QPointF(pixels.topLeft()) / scale;
    m_sprite = pageImage(pixels.size(), m_dotsPerInch, devicePixelRatioF());
    m_sprite.fill(Qt::transparent);
    QPainter painter(&m_sprite);
    paintLayers(painter, m_moving, m_spriteAt);
}

void SheetPicture::drawSelection(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int pickedLabel = m_selectedBox > 0 ? Sheet::labelOfBox(m_selectedBox) : 0;
    // Handles are drawn at each paint and not into the page image, so picking a label needs no new
    // image.
    for (int label = 1; label <= Sheet::LabelCount; ++label) {
        const bool picked = label == pickedLabel && m_labelSelected;
        painter.setPen(picked ? Accent : StockLine);
        painter.setBrush(picked ? Accent : QColor(StockLine.red(), StockLine.green(), StockLine.blue(), 90));
        painter.drawRect(handleArea(label).adjusted(0, 0, -1, -1));
    }
    if (m_selectedBox > 0) {
        if (m_labelSelected) {
            QRectF label;
            for (int n : selectedBoxes())
                label = label.united(boxArea(n));
            QPen dashed(Accent, 1, Qt::DashLine);
            painter.setPen(dashed);
            painter.setBrush(QColor(Accent.red(), Accent.green(), Accent.blue(), 25));
            painter.drawRect(label.adjusted(-2, -2, 1, 1));
        }
        painter.setPen(QPen(Accent, 2));
        painter.setBrush(QColor(Accent.red(), Accent.green(), Accent.blue(), 45));
        painter.drawRect(boxArea(m_selectedBox).adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void SheetPicture::paintEvent(QPaintEvent*)
{
    // The scale is zero until the first fit, and renderPage() needs it. The layers then go from
    // bottom to top: desk, shadow, page, sprite, selection.
    if (m_dotsPerInch == 0)
        fitPage();
    if (!m_pageValid)
        renderPage();
    QPainter painter(this);
    painter.fillRect(rect(), Desk);
    painter.fillRect(m_pageRect.translated(3, 3), QColor(0, 0, 0, 70));
    painter.drawImage(m_pageRect.topLeft(), m_page);
    if (m_state == State::Moving)
        painter.drawImage(toWidget(m_spriteAt) + dragPixels(), m_sprite);
    drawSelection(painter);
}

void SheetPicture::resizeEvent(QResizeEvent*)
{
    fitPage();
}

QPointF SheetPicture::dragPixels() const
{
    if (m_state != State::Moving)
        return {};
    QPointF delta = m_mouseAt - m_pressedAt;
    // Shift keeps the move straight: across or down, whichever is longer.
    if (m_straight) {
        if (std::abs(delta.x()) >= std::abs(delta.y()))
            delta.setY(0);
        else
            delta.setX(0);
    }
    // Whole pixels keep the sprite on the page's pixel grid, and dragAcross() and dragDown()
    // convert this same offset. A move of (12.4, -30.2) gives (12, -30), with Shift (0, -30).
    return {std::round(delta.x()), std::round(delta.y())};
}

void SheetPicture::startMoving()
{
    // m_moving has to be set before renderSprite(), which draws just these boxes. The page image
    // is then stale because it still contains them; mouseMoveEvent() asks for the repaint.
    m_moving = selectedBoxes();
    m_state = State::Moving;
    renderSprite();
    m_pageValid = false;
}

void SheetPicture::endMoving()
{
    m_moving.clear();
    m_sprite = QImage();
    m_state = State::Idle;
    // The page image was drawn without the moving boxes, so it has to be made anew to show them
    // again.
    invalidate();
}

void SheetPicture::updateCursor(const QPointF& at, Qt::KeyboardModifiers modifiers)
{
    if (m_locked)
        unsetCursor();
    else if (m_state == State::Moving)
        setCursor(Qt::ClosedHandCursor);
    else if (handleAt(at) || (boxAt(at) && (modifiers & Qt::ControlModifier)))
        setCursor(Qt::SizeAllCursor);
    else if (boxAt(at))
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void SheetPicture::mousePressEvent(QMouseEvent* event)
{
    if (m_locked || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF at = event->position();
    // A handle wins over a box beneath it, since it lies outside its own label and may cover a
    // neighbour's box.
    const int label = handleAt(at);
    const int box = label ? 0 : boxAt(at);
    if (!label && !box)
        return;
    if (label) {
        // A box already picked in this label stays the picked one; otherwise the label's first
        // line is taken.
        if (m_selectedBox <= 0 || Sheet::labelOfBox(m_selectedBox) != label)
            m_selectedBox = Sheet::boxOf(label, 1);
        m_labelSelected = true;
    } else {
        m_selectedBox = box;
        m_labelSelected = event->modifiers() & Qt::ControlModifier;
    }
    m_state = State::Pressed;
    m_pressedAt = at;
    m_mouseAt = at;
    m_straight = false;
    update();
    emit boxPicked(m_selectedBox);
    emit selectionMoved();
}

void SheetPicture::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // Until the pointer has gone the platform's drag distance, the press stays a click. The event
    // that starts the drag also runs through the block below, so the sprite is not a step behind
    // the pointer.
    if (m_state == State::Pressed &&
        (at - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        startMoving();
    if (m_state == State::Moving) {
        // The pointer stays on the paper, so nothing is dragged out of sight.
        const QRectF page = pageArea().intersected(QRectF(rect()));
        m_mouseAt = QPointF(std::clamp(at.x(), page.left(), page.right()),
                            std::clamp(at.y(), page.top(), page.bottom()));
        m_straight = event->modifiers() & Qt::ShiftModifier;
        update();
        emit selectionMoved();
    }
    updateCursor(at, event->modifiers());
}

void SheetPicture::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_state == State::Idle)
        return;
    if (m_state == State::Pressed) {
        m_state = State::Idle;
        return;
    }
    // The distances and the boxes are read before endMoving(), which clears m_moving and leaves
    // the Moving state, after which both distances would be zero.
    const Length across = dragAcross();
    const Length down = dragDown();
    const QVector<int> boxes = m_moving;
    endMoving();
    // A drag brought back to its start asks for no move.
    if (across != Length() || down != Length())
        requestMove(boxes, down, across);
    emit selectionMoved();
    updateCursor(event->position(), event->modifiers());
}

void SheetPicture::keyPressEvent(QKeyEvent* event)
{
    if (m_state == State::Moving && event->key() == Qt::Key_Escape) {
        endMoving();
        emit selectionMoved();
        return;
    }
    // The zoom keys come before the check for a locked picture and so work there too. Other keys
    // with Ctrl fall through, so Ctrl with an arrow still nudges.
    if (event->modifiers() & Qt::ControlModifier) {
        const QPointF middle = QRectF(rect()).center();
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            stepZoom(1, middle);
            return;
        case Qt::Key_Minus:
            stepZoom(-1, middle);
            return;
        case Qt::Key_0:
            setZoom(1);
            return;
        default:
            break;
        }
    }
    const Length step = event->modifiers() & Qt::ShiftModifier ? LongNudge : Nudge;
    Length across, down;
    switch (event->key()) {
    case Qt::Key_Left:
        across = -step;
        break;
    case Qt::Key_Right:
        across = step;
        break;
    case Qt::Key_Up:
        down = -step;
        break;
    case Qt::Key_Down:
        down = step;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Handing the key to QWidget leaves it unaccepted, so it can go on to the parent.
    if (m_locked || m_selectedBox <= 0 || m_state != State::Idle) {
        QWidget::keyPressEvent(event);
        return;
    }
    requestMove(selectedBoxes(), down, across);
}

void SheetPicture::requestMove(const QVector<int>& boxes, Length down, Length across)
{
    // The move shows at once, in whole twips as it is stored: storing waits
    // for the disk. The sheet shown after the store replaces this one, and
    // puts the boxes back where the move is refused.
    for (int n : boxes) {
        Sheet::Rect& rect = m_layout.boxes[n - 1].rect;
        rect.top = std::round(rect.top + down.twips());
        rect.left = std::round(rect.left + across.twips());
    }
    invalidate();
    // repaint() paints before it returns, so the boxes stand in their new place before
    // moveRequested() goes out.
    repaint();
    emit moveRequested(boxes, down, across);
}

void SheetPicture::wheelEvent(QWheelEvent* event)
{
    // A drag is measured in widget pixels from where it began; scrolling would shift the paper
    // beneath it.
    if (m_state == State::Moving)
        return;
    const QPoint turned = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        if (turned.y() != 0)
            stepZoom(turned.y() > 0 ? 1 : -1, event->position());
        return;
    }
    // A notch scrolls three lines of a label or so; Shift scrolls across.
    const double notch = 40;
    // Qt counts 120 for a notch of a common wheel. Turning up by one gives 120, hence -40 pixels,
    // towards the top of the page.
    QPointF by(-turned.x() / 120.0 * notch, -turned.y() / 120.0 * notch);
    if (event->modifiers() & Qt::ShiftModifier)
        by = QPointF(by.y(), by.x());
    m_scroll += by;
    // fitPage() clamps the scroll, so turning past the page's edge has no effect.
    fitPage();
    update();
}
