// The geometry of a table and how it paints itself.
#include "ktable.h"

#include "kcolormapping.h"
#include "ktablemodelinterface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

namespace {

// A rectangle from its inclusive corners.
QRect corners(int left, int top, int right, int bottom)
{
    // QRect's two-point constructor counts both corners in, so the width is right - left + 1:
    // corners(4, 4, 195, 95) is 192 by 92. The "- 1" and "- 5" terms below rest on this.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// ---- Geometry -----------------------------------------------------------

int KTable::cellFontHeight() const
{
    return QFontMetrics(cellFont()).height();
}

int KTable::headerFontHeight() const
{
    return QFontMetrics(m_headerFont).height();
}

int KTable::cellRowHeight() const
{
    // Any explicit height of 0 or less counts as unset. A 16-pixel font with margins of 6 then
    // gives 28.
    return m_cellRowHeight > 0 ? m_cellRowHeight : cellFontHeight() + 2 * m_verticalMargin;
}

int KTable::headerRowHeight() const
{
    return m_headerRowHeight > 0 ? m_headerRowHeight : headerFontHeight() + 2 * m_verticalMargin;
}

// The strip kept free on the right for the vertical bar. It is 0 without the bar, so rectangles
// that subtract it widen by themselves.
int KTable::verticalBarWidthWidthMargin() const
{
    return m_hasVerticalScrollBar ? cellFontHeight() + 8 : 0;
}

int KTable::modifyColumnWidth() const
{
    // Measured in the cell font, in which drawModify() draws the mark. A symbol 5 pixels wide with
    // margins of 6 gives 17.
    return m_hasModifyColumn ? stringWidth(modifySymbol()) + 2 * m_horizontalMargin : 0;
}

int KTable::stringWidth(const QString &text) const
{
    return QFontMetrics(cellFont()).horizontalAdvance(text);
}

QRect KTable::drawRect() const
{
    return corners(4, 4, width() - 5, height() - 5);
}

QRect KTable::viewRect() const
{
    // A scroll position of 4 is the unscrolled state: 8 - 4 puts the left edge at 4, level with
    // drawRect(). A larger position moves only the left edge, even below 0, while the right edge
    // stays in front of the bar's strip.
    return corners(8 - m_scrollX, 4, width() - 5 - verticalBarWidthWidthMargin(), height() - 5);
}

// The part of the widget where scrolled content may show. Unlike viewRect() it ignores the scroll
// position, so cells pushed to the left are cut at the frame.
QRect KTable::clipRect() const
{
    return corners(4, 4, width() - 5 - verticalBarWidthWidthMargin(), height() - 5);
}

// Every grid row, the head included, takes one rowHeight() slot, so row n starts at 4 + n *
// rowHeight().
QRect KTable::rowRect(int row) const
{
    const QRect view = viewRect();
    const int top = view.top() + row * rowHeight();
    return corners(view.left(), top, view.right(), top + rowHeight() - 1);
}

int KTable::columnLeft(int column) const
{
    int left = viewRect().left() + modifyColumnWidth();
    for (int j = 0; j < column && j < m_colWidths.size(); ++j) {
        // A hidden column takes no room. With a view left of 4, a modify column of 17, widths of
        // 50 and margins of 6, column 2 starts at 4 + 17 + 62 + 62 = 145, or at 83 if column 1 is
        // hidden.
        if (isColVisible(j))
            left += m_colWidths.at(j) + 2 * m_horizontalMargin;
    }
    return left;
}

// The text box of a cell: its slot without the margins, one font height tall. It isn't cut to the
// view, so painters set clipRect() first. A hidden column still yields a rectangle, at the place
// of the next shown one, so callers test isColVisible() themselves.
QRect KTable::cellRect(int row, int column) const
{
    if (!isValidColumn(column) || !isValidRow(row))
        return QRect();
    const int left = columnLeft(column) + m_horizontalMargin;
    const int top = viewRect().top() + row * rowHeight() + m_verticalMargin;
    return corners(left, top, left + colWidthAt(column) - 1, top + cellFontHeight() - 1);
}

QRect KTable::headerRect(int column) const
{
    if (!m_hadHead || !isValidColumn(column))
        return QRect();
    const int left = columnLeft(column) + m_horizontalMargin;
    const int top = viewRect().top();
    // Unlike a cell's box this one includes both vertical margins, and drawHead() centres the text
    // in it.
    return corners(left, top, left + colWidthAt(column) - 1, top + headerFontHeight() + 2 * m_verticalMargin - 1);
}

QRect KTable::verticalBarRect() const
{
    const int font = cellFontHeight();
    // A widget too narrow for the bar gives a null rectangle, which drawVerticalBar() checks
    // before it draws the buttons.
    if (width() - 8 < font + 8)
        return QRect();
    const int rows = (m_hadHead ? 1 : 0) + m_contextRowCount;
    // With a 16-pixel font the strip is 24 wide: a gap of 3, the bar of 16 and 5 up to the edge of
    // drawRect(). The bar covers the head and context rows and ends above the bottom row.
    return corners(width() - 9 - font, 4, width() - 10, rows * rowHeight() + 3);
}

QRect KTable::bottomRect() const
{
    if (!m_hadBottomRow)
        return QRect();
    const QRect view = viewRect();
    const int rows = (m_hadHead ? 1 : 0) + m_contextRowCount;
    // The bottom row follows the context rows directly, so its slot number equals their count plus
    // the head row.
    const int top = view.top() + rows * rowHeight() + m_verticalMargin;
    return corners(view.left() + m_horizontalMargin, top, view.right() - m_horizontalMargin,
                   top + cellFontHeight() - 1);
}

QString KTable::pageText() const
{
    const QString text = tr("Page %1/%2").arg(m_currentPage + 1).arg(m_totalPages);
    // The mark stands for modified rows on any page, not just the current one. It also widens the
    // text, which shortens the horizontal bar.
    return haveModified() ? QStringLiteral("* ") + text : text;
}

QRect KTable::pageTextRect() const
{
    if (!m_hasVerticalScrollBar)
        return QRect();
    const int textWidth = QFontMetrics(cellFont()).horizontalAdvance(pageText());
    const int bottomHeight = m_hadBottomRow ? cellFontHeight() : 0;
    // The box is 3 pixels wider than the text and ends at the edge of drawRect(), across the
    // vertical bar's strip.
    return corners(width() - 7 - textWidth, height() - 5 - bottomHeight - 2 * m_verticalMargin, width() - 5,
                   height() - 5);
}

QRect KTable::horizontalBarRect() const
{
    const QRect bottom = bottomRect();
    if (!m_hadBottomRow || bottom.isEmpty() || height() - 9 < bottom.height() - 1)
        return QRect();
    const int pageTextWidth = pageTextRect().isNull() ? 0 : pageTextRect().width();
    // The bar gives way to the wider of the strip and the page text. In a widget 300 wide, a
    // 60-pixel text has a box of 63 starting at 233, so the bar ends at 232.
    return corners(4, bottom.top(), width() - 5 - qMax(verticalBarWidthWidthMargin(), pageTextWidth),
                   bottom.bottom());
}

QSize KTable::contentSize() const
{
    // The 8 is the 4-pixel border on both sides; the vertical bar's strip is not counted. Four
    // shown columns of 50 with margins of 6 and a modify column of 17 give 8 + 17 + 248 = 273.
    int contentWidth = 8 + modifyColumnWidth();
    // The two lists may differ in length, so only columns present in both count.
    const int columns = qMin(m_colWidths.size(), m_colVisible.size());
    for (int c = 0; c < columns; ++c) {
        if (m_colVisible.at(c))
            contentWidth += m_colWidths.at(c) + 2 * m_horizontalMargin;
    }
    const int rows = (m_hadHead ? 1 : 0) + m_contextRowCount + (m_hadBottomRow ? 1 : 0);
    return QSize(contentWidth, rowHeight() * rows + 8);
}

QSize KTable::reLayout()
{
    const QSize content = contentSize();
    // Only the height is fixed; the width stays free and is returned for the caller to use.
    setFixedHeight(content.height());
    return content;
}

// ---- Pens and brushes ---------------------------------------------------

QPen KTable::themedPen(KPen pen, const QRect &rect) const
{
    return const_cast<KTable *>(this)->defaultColorTheme()->generatePen(pen, rect);
}

QBrush KTable::themedBrush(KBrush brush) const
{
    // Brushes are generated for the whole drawRect(), even when they fill a single row, while pens
    // take the rectangle they are asked for.
    return const_cast<KTable *>(this)->defaultColorTheme()->generateBrush(brush, drawRect());
}

QPen KTable::barFramePen(const QRect &rect) const
{
    // Once the resources are cached, rect has no effect: the pen made for drawRect() serves every
    // caller. The other getters switch on the same flag.
    return m_resourcesReady ? m_framePen : themedPen(currentLinePen(), rect);
}

QPen KTable::gridLineQPen(const QRect &rect) const
{
    return m_resourcesReady ? m_gridPen : themedPen(m_gridLinePen, rect);
}

QPen KTable::fontQPen(const QRect &rect) const
{
    return m_resourcesReady ? m_cellTextPen : themedPen(currentFontPen(), rect);
}

QPen KTable::headerFontQPen(const QRect &rect) const
{
    return m_resourcesReady ? m_headTextPen : themedPen(m_headerFontPen, rect);
}

QBrush KTable::backgroundBrush() const
{
    return m_resourcesReady ? m_backgroundBrush : themedBrush(currentFillBrush());
}

QBrush KTable::headQBrush() const
{
    return m_resourcesReady ? m_headQBrush : themedBrush(m_headBrush);
}

void KTable::initRunteimGUIResources()
{
    const QRect area = drawRect();
    // The getters must run while m_resourcesReady is still false, since they then build from the
    // theme. With the flag set first they would return the still empty members. On a repeated call
    // the flag is already set, so the cached pens and brushes stay as they are.
    m_framePen = barFramePen(area);
    m_gridPen = gridLineQPen(area);
    m_cellTextPen = fontQPen(area);
    m_headTextPen = headerFontQPen(area);
    m_backgroundBrush = backgroundBrush();
    m_headQBrush = headQBrush();
    m_resourcesReady = true;

    // The selection stands out from the background: lighter on a dark one,
    // darker on a light one, with text that reads on it.
    QColor colour = m_backgroundBrush.color();
    // Plain black, plain white, fully transparent and invalid backgrounds offer no usable shade to
    // shift, so gray stands in.
    if (!colour.isValid() || colour == Qt::black || colour == Qt::white || colour.alpha() == 0)
        colour = Qt::gray;
    // A value of 100 is raised to 150, and 200 falls to about 88.
    colour = colour.value() < 126 ? colour.lighter(150) : colour.darker(225);
    m_selectedRowColor = colour;
    // Judged on the shifted colour, not on the background: 150 takes black text, 88 takes white.
    m_selectedTextColor = colour.value() < 126 ? Qt::white : Qt::black;
    reCalculateVisibleColCount();
}

// ---- Painting -----------------------------------------------------------

void KTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillBackground(painter);
    fillCustomBackground(painter);
    painter.save();
    drawGrid(painter);
    painter.restore();
    drawOutBorder(painter);
    painter.save();
    drawHead(painter);
    painter.restore();
    drawModify(painter);
    painter.save();
    drawContext(painter);
    painter.restore();
    drawBottomRow(painter);
    drawVerticalBar(painter);
}

void KTable::fillBackground(QPainter &painter)
{
    painter.fillRect(drawRect(), backgroundBrush());
    if (m_hadHead)
        drawRowBackground(0, headQBrush(), painter);
    if (!m_source)
        return;
    const int start = currentPageDataStartIndex();
    // The loop spans the page's context rows, not the source's row count, so a short last page
    // also asks about indexes past its rows.
    for (int index = start; index < start + m_contextRowCount; ++index) {
        if (m_source->isCustomRowBackground(index))
            drawRowBackground(index2row(index), QBrush(m_source->rowBackgroundColorAt(index)), painter);
    }
}

// Runs after fillBackground(), so the selection covers a colour the source gave the row. Until
// initRunteimGUIResources() has run the selection colour is invalid and drawRowBackground() skips
// it.
void KTable::fillCustomBackground(QPainter &painter)
{
    if (m_selectedRow >= 0)
        drawRowBackground(m_selectedRow + (m_hadHead ? 1 : 0), QBrush(m_selectedRowColor), painter);
}

void KTable::drawRowBackground(int row, const QBrush &brush, QPainter &painter)
{
    if (!isValidRow(row) || (brush.style() == Qt::SolidPattern && !brush.color().isValid()))
        return;
    painter.save();
    painter.setClipRect(corners(4, 4, width() - 7 - verticalBarWidthWidthMargin(), height() - 5));
    const int top = 4 + row * rowHeight();
    // The fill starts at 4 whatever the scroll position, so a coloured row spans the visible
    // width; the clip keeps it off the bar's strip.
    painter.fillRect(corners(4, top, width() - 5, top + rowHeight() - 1), brush);
    painter.restore();
}

// Leaves the pen and the clip set on the painter, so the caller has to save and restore around it.
KTable::GridExtent KTable::beginGrid(QPainter &painter) const
{
    const QRect view = viewRect();
    const QSize content = contentSize();
    // The 9 is the 8 border pixels in the content size plus 1 for the inclusive edge: content 273
    // wide runs from 4 to 268.
    const int right = view.left() + content.width() - 9;
    const int bottom = view.top() + content.height() - 9;
    painter.setPen(gridLineQPen(corners(view.left(), view.top(), right, bottom)));
    painter.setClipRect(clipRect());
    return {view, right, m_hadBottomRow ? bottom - rowHeight() : bottom};
}

void KTable::drawGrid(QPainter &painter)
{
    const GridExtent grid = beginGrid(painter);
    const QRect view = grid.view;
    const int right = grid.right;
    const int bottom = grid.bottom;
    // The first line closes the modify column; without that column it falls on the left edge of
    // the view.
    int x = view.left() + modifyColumnWidth();
    painter.drawLine(x, view.top(), x, bottom);
    for (int c = 0; c < m_colWidths.size(); ++c) {
        if (!isColVisible(c))
            continue;
        x += m_colWidths.at(c) + 2 * m_horizontalMargin;
        painter.drawLine(x, view.top(), x, bottom);
    }
    const int rows = (m_hadHead ? 1 : 0) + m_contextRowCount;
    // Row 0 gets no line on top, as the frame is there. With a pitch of 28, a head and four rows,
    // the lines lie at 32, 60, 88, 116 and 144, the last one parting off the bottom row.
    for (int k = 1; k <= rows; ++k) {
        const int y = view.top() + k * rowHeight();
        painter.drawLine(view.left(), y, right, y);
    }
}

void KTable::drawOutBorder(QPainter &painter)
{
    painter.setPen(barFramePen(drawRect()));
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen reaches one pixel past its rectangle's width and
    // height, so the shrunken rectangle puts it on the last pixels of drawRect().
    painter.drawRect(drawRect().adjusted(0, 0, -1, -1));
}

void KTable::drawHead(QPainter &painter)
{
    if (!m_source || !m_hadHead)
        return;
    const QStringList heads = m_source->headStrings();
    painter.setPen(headerFontQPen(drawRect()));
    painter.setFont(m_headerFont);
    painter.setClipRect(clipRect());
    // A source with fewer head strings than columns leaves the remaining heads blank.
    const int columns = qMin(m_colCount, heads.size());
    for (int c = 0; c < columns; ++c) {
        if (isColVisible(c))
            painter.drawText(headerRect(c), int(m_headerAlignment | Qt::AlignVCenter), heads.at(c));
    }
}

void KTable::drawModify(QPainter &painter)
{
    if (!haveModified() || !m_hasModifyColumn)
        return;
    painter.setPen(fontQPen(drawRect()));
    painter.setFont(cellFont());
    // Together with the left edge this leaves exactly the symbol's width: for a symbol of 5 and
    // margins of 6 the box runs from 10 to 14.
    const int right = modifyColumnWidth() - m_horizontalMargin + 3;
    for (int index : currentPageModefiedRows()) {
        const int top = m_verticalMargin + index2row(index) * rowHeight() + 4;
        painter.drawText(corners(m_horizontalMargin + 4, top, right, top + cellFontHeight() - 1), Qt::AlignCenter,
                         modifySymbol());
    }
}

void KTable::drawContext(QPainter &painter)
{
    if (!m_source)
        return;
    const QPen textPen = fontQPen(drawRect());
    painter.setPen(textPen);
    painter.setFont(cellFont());
    painter.setClipRect(clipRect());
    const int rows = m_source->rowCount();
    const int columns = qMin(m_colCount, m_source->columnCount());
    const int head = m_hadHead ? 1 : 0;
    const int alignment = int(m_cellAlignment | Qt::AlignVCenter);
    int index = currentPageDataStartIndex();
    // Grid row and data index advance together. The loop ends at the last context row or at the
    // end of the source, so a short page leaves its lower rows blank.
    for (int row = head; row <= contextEndRow() && index < rows; ++row, ++index) {
        // m_selectedRow counts from the first context row, so the head row has to be taken off
        // before comparing.
        const bool selected = row - head == m_selectedRow;
        for (int c = 0; c < columns; ++c) {
            if (!isColVisible(c))
                continue;
            if (selected && m_selectedTextColor.isValid())
                painter.setPen(m_selectedTextColor);
            painter.drawText(cellRect(row, c), alignment, m_source->dataAt(index, c));
            // Puts back the normal pen after a selected cell, or the rows below would keep the
            // selection's text colour.
            painter.setPen(textPen);
        }
    }
}

void KTable::drawBottomRow(QPainter &painter)
{
    if (!m_hadBottomRow || !m_hadNavigator)
        return;
    painter.save();
    drawHorizontalBar(painter);
    painter.restore();
}

// Called from drawVerticalBar(), so the page text needs both the vertical bar and the bottom row.
// It appears even when the widget is too narrow for the buttons.
void KTable::drawPageText(QPainter &painter)
{
    if (!m_hadBottomRow)
        return;
    painter.setPen(gridLineQPen(drawRect()));
    painter.setFont(cellFont());
    painter.drawText(pageTextRect(), Qt::AlignLeft | Qt::AlignVCenter, pageText());
}

void KTable::drawVerticalBar(QPainter &painter)
{
    if (!m_hasVerticalScrollBar)
        return;
    const QRect bar = verticalBarRect();
    if (!bar.isNull()) {
        const QPen pen = gridLineQPen(bar);
        painter.setPen(pen);
        painter.setBrush(pen.brush());
        const int font = cellFontHeight();
        const qreal cx = (bar.left() + bar.right()) / 2;
        const qreal e = (font - 4) / 2;
        // These divisions are on integers and drop the fraction before the result becomes a qreal.
        // A 16-pixel font gives e = 6, f = 9 and h = 8: arrows 12 wide and 9 high.
        const qreal f = 13 * (font - 4) / 16;
        const qreal h = font / 2;
        const qreal up = bar.top() + 10;
        const qreal down = bar.bottom() - 10;
        painter.drawPolygon(QPolygonF({QPointF(cx, up), QPointF(cx - e, up + f), QPointF(cx + e, up + f)}));
        painter.drawPolygon(QPolygonF({QPointF(cx, down), QPointF(cx - e, down - f), QPointF(cx + e, down - f)}));
        // Without this the button boxes, drawn after the arrows, would be filled and hide them.
        painter.setBrush(Qt::NoBrush);
        const QRectF upBox(QPointF(cx - h, up - 6), QPointF(cx + h, up + f + 8));
        const QRectF downBox(QPointF(cx - h, down - f - 8), QPointF(cx + h, down + 6));
        painter.drawRect(upBox);
        painter.drawRect(downBox);
        // The two lines join the button boxes into one track.
        painter.drawLine(QPointF(upBox.left(), upBox.bottom()), QPointF(downBox.left(), downBox.top()));
        painter.drawLine(QPointF(upBox.right(), upBox.bottom()), QPointF(downBox.right(), downBox.top()));
    }
    drawPageText(painter);
}

void KTable::drawHorizontalBar(QPainter &painter)
{
    const QRect bar = horizontalBarRect();
    if (bar.isNull())
        return;
    const QPen pen = gridLineQPen(bar);
    painter.setPen(pen);
    painter.setBrush(pen.brush());
    const int font = cellFontHeight();
    const qreal cy = (bar.top() + bar.bottom()) / 2;
    const qreal e = (font - 4) / 2;
    const qreal f = 13 * (font - 4) / 16;
    // Lets the boxes grow or shrink with the room the margin leaves around the row: with a
    // 16-pixel font h is 9 for margins above 3, 8 for 3 and 7 below that.
    const int step = m_verticalMargin > 3 ? 1 : (m_verticalMargin == 3 ? 0 : -1);
    const qreal h = font / 2 + step;
    const qreal left = bar.left() + 10;
    const qreal right = bar.right() - 10;
    painter.drawPolygon(QPolygonF({QPointF(left, cy), QPointF(left + f, cy - e), QPointF(left + f, cy + e)}));
    painter.drawPolygon(QPolygonF({QPointF(right, cy), QPointF(right - f, cy - e), QPointF(right - f, cy + e)}));
    painter.setBrush(Qt::NoBrush);
    const QRectF leftBox(QPointF(left - 6, cy - h), QPointF(left + f + 8, cy + h));
    const QRectF rightBox(QPointF(right - f - 8, cy - h), QPointF(right + 6, cy + h));
    painter.drawRect(leftBox);
    painter.drawRect(rightBox);
    painter.drawLine(QPointF(leftBox.right(), leftBox.top()), QPointF(rightBox.left(), rightBox.top()));
    painter.drawLine(QPointF(leftBox.right(), leftBox.bottom()), QPointF(rightBox.left(), rightBox.bottom()));

    // The thumb shows the visible part of the content.
    const qreal trackLeft = leftBox.right();
    const int track = int(rightBox.left() - trackLeft);
    const int visible = width() - 8 - verticalBarWidthWidthMargin();
    const int content = contentSize().width();
    // Scales content pixels to track pixels. A track of 174 for content of 400 gives 0.435, so 268
    // visible pixels make a thumb of 116. When everything fits, the length is capped at the track.
    const qreal ratio = qreal(track) / content;
    const int length = qMin(track, int(visible * ratio));
    // The scroll position starts at 4, hence the subtraction. The fully scrolled case is set apart
    // because rounding would stop short: at position 132 the formula gives 55, while the end of
    // the track is at 174 - 116 = 58.
    const int offset = visible + m_scrollX == content ? track - length : int((m_scrollX - 4) * ratio);
    const int thumbLeft = int(offset + trackLeft);
    const int thumbTop = int(cy - h + 1);
    const int thumbHeight = int(2 * h - 2);
    // Kept as a member while painting, so navigatorThumbRect() answers for the last paint that
    // drew the bar.
    m_thumbRect = corners(thumbLeft, thumbTop, thumbLeft + length - 1, thumbTop + thumbHeight - 1);
    painter.setBrush(QBrush(Qt::gray));
    painter.drawRoundedRect(m_thumbRect, 5, 5, Qt::AbsoluteSize);
}
