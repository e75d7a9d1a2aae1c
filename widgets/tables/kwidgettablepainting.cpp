// How a widget table paints its grid and its cells, and how numeric cells
// format their numbers.
#include "kwidgettable.h"

#include "kcolormapping.h"
#include "tagsystem.h"

#include <QDebug>
#include <QLinearGradient>
#include <QPainter>

namespace {

// Both corners are inside the rectangle: QRect built from two points is right - left + 1 wide, so
// corners(2, 0, 11, 0) covers ten pixels in one row.
QRect corners(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Maps each of the nine alignments to Qt's horizontal and vertical flags, or gives -1 for a value
// that is none of them.
int alignmentFlags(KMultiStateControlEnums::TextAlignment alignment)
{
    switch (alignment) {
    case KMultiStateControlEnums::TopLeft: return Qt::AlignLeft | Qt::AlignTop;
    case KMultiStateControlEnums::Top: return Qt::AlignHCenter | Qt::AlignTop;
    case KMultiStateControlEnums::TopRight: return Qt::AlignRight | Qt::AlignTop;
    case KMultiStateControlEnums::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case KMultiStateControlEnums::Center: return Qt::AlignCenter;
    case KMultiStateControlEnums::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case KMultiStateControlEnums::BottomLeft: return Qt::AlignLeft | Qt::AlignBottom;
    case KMultiStateControlEnums::Bottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case KMultiStateControlEnums::BottomRight: return Qt::AlignRight | Qt::AlignBottom;
    }
    // The switch has no default, so a number outside the enumerators lands here; drawAlignmentText
    // takes the negative result as "draw nothing".
    return -1;
}

void drawAlignmentText(QPainter &painter, const QRect &rect, KMultiStateControlEnums::TextAlignment alignment,
                       const QString &text)
{
    const int flags = alignmentFlags(alignment);
    // Valid flag sets are never negative, so this test only drops the text of an unknown
    // alignment.
    if (flags >= 0)
        painter.drawText(rect, flags, text);
}

// Fills the band between two corners with a gradient from `from` to `to`.
void fillBand(QPainter &painter, const QRect &band, QPointF from, QPointF to,
              const QList<QPair<qreal, QColor>> &stops)
{
    // The two points are in painter coordinates, not relative to the band. Where the band reaches
    // past them, the gradient's default spread continues the end colour.
    QLinearGradient gradient(from, to);
    // Stop positions must lie within 0 to 1; Qt ignores others with a warning.
    for (const auto &stop : stops)
        gradient.setColorAt(stop.first, stop.second);
    painter.fillRect(band, gradient);
}

// Black at alpha 30 of 255, so several shadows laid over each other still let the background
// through.
const QColor Black30(0, 0, 0, 30);

// Darkens the two side edges with bands of ten pixels that fade towards the middle. For a
// rectangle from x 0 to 99 they cover 2 to 11 and 87 to 96.
void drawShadow(QPainter &painter, const QRect &r)
{
    // Both gradient points share this y, so the colour changes only horizontally and the exact
    // height has no effect.
    const int ym = (r.top() + r.bottom()) / 2;
    const QList<QPair<qreal, QColor>> stops = {{0, Black30}, {1, Qt::transparent}};
    fillBand(painter, corners(r.left() + 2, r.top() + 2, r.left() + 11, r.bottom() - 2), QPointF(r.left() + 3, ym),
             QPointF(r.left() + 11, ym), stops);
    fillBand(painter, corners(r.right() - 12, r.top() + 2, r.right() - 3, r.bottom() - 2),
             QPointF(r.right() - 4, ym), QPointF(r.right() - 12, ym), stops);
}

// Lays wider bands of twenty pixels over the sides. The left one is darkest halfway across, the
// right one at its outer end. For x 0 to 99 they cover 2 to 21 and 77 to 96.
void drawBarShadow(QPainter &painter, const QRect &r)
{
    const int ym = (r.top() + r.bottom()) / 2;
    fillBand(painter, corners(r.left() + 2, r.top() + 2, r.left() + 21, r.bottom() - 2), QPointF(r.left() + 3, ym),
             QPointF(r.left() + 21, ym), {{0, Qt::transparent}, {0.5, Black30}, {1, Qt::transparent}});
    fillBand(painter, corners(r.right() - 22, r.top() + 2, r.right() - 3, r.bottom() - 2),
             QPointF(r.right() - 4, ym), QPointF(r.right() - 22, ym), {{0, Black30}, {1, Qt::transparent}});
}

// Lightens the upper half, strongest at the top and gone at the middle, and adds a weaker gleam
// along the bottom edge.
void drawGradient(QPainter &painter, const QRect &r)
{
    const int xm = (r.left() + r.right()) / 2;
    const int yh = r.top() + r.height() / 2;
    fillBand(painter, corners(r.left(), r.top(), r.right(), yh), QPointF(xm, yh), QPointF(xm, r.top()),
             {{0, Qt::transparent}, {1, QColor(255, 255, 255, 170)}});
    // The gleam is about an eighth of the height: for y 0 to 39, yh is 20 and u is 21 / 4 = 5, so
    // it covers 34 to 38. Below a height of 6, u is 0 and the band is empty.
    const int u = (yh - r.top() + 1) / 4;
    fillBand(painter, corners(r.left(), r.bottom() - u, r.right(), r.bottom() - 1), QPointF(xm, r.bottom() - 1),
             QPointF(xm, r.bottom() - u), {{0, QColor(255, 255, 255, 100)}, {1, Qt::transparent}});
}

// Draws a strip six pixels high just inside the top edge, from opaque white down to half
// transparent.
void drawHighlight(QPainter &painter, const QRect &r)
{
    const int xm = (r.left() + r.right()) / 2;
    fillBand(painter, corners(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 6), QPointF(xm, r.top() + 1),
             QPointF(xm, r.top() + 6), {{0, Qt::white}, {1, QColor(255, 255, 255, 128)}});
}

// The whole-number text of a cell with `total` digits, `decimals` of them
// after the point; a float tag's whole value gets its decimals as zeros.
void adjustTextWithTotalDigits(QString &text, int total, int decimals, bool floatTag)
{
    if (floatTag) {
        const int point = text.indexOf('.');
        if (point >= 0 && point < text.size() - 1) {
            const int fraction = text.size() - point - 1;
            if (fraction > decimals)
                text.chop(fraction - decimals);
            else
                text.append(QString(decimals - fraction, '0'));
        }
        // The text comes from an int and has no point, so the zeros go straight behind it: 12 with
        // two decimals becomes "1200", which adjustTextWithDecimalPlace then turns into "12.00".
        if (!text.contains('.') && decimals > 0)
            text.append(QString(decimals, '0'));
    }
    const int digits = text.size() - text.count('.');
    // Too many digits lose the leading ones, not the trailing ones: 12345 in a cell of three
    // digits shows "345".
    if (total < digits) {
        text.remove('.');
        text = text.right(total);
    } else if (decimals >= digits && total > digits) {
        // Short numbers need a zero before the point and zeros behind it. "5" with two decimals
        // and four digits gets min(3, 4) - 1 = 2 zeros, "005", which becomes "0.05". The total
        // caps the padding.
        text.prepend(QString(qMin(decimals + 1, total) - digits, '0'));
    }
}

// Places the point by counting from the right, so it has to run after adjustTextWithTotalDigits
// has cut or padded the digits.
void adjustTextWithDecimalPlace(QString &text, int total, int decimals, bool floatTag)
{
    if (floatTag) {
        const int point = text.indexOf('.');
        if (point >= 0)
            text = text.left(point) + text.mid(point + 1, decimals);
    }
    // 1234 with two decimals and five digits becomes "12.34". When the decimals take up the whole
    // digit count, or the text is no longer than the decimals, no point is set.
    if (decimals > 0 && decimals != text.size() && decimals < total && text.size() > decimals)
        text.insert(text.size() - decimals, '.');
}

} // namespace

// The digits are cut or padded first, then the point is set. A whole value of 12 with two decimals
// and five digits gives "0.12", and "12.00" for a float tag. In a float cell of only three digits
// "1200" is first cut to "200", so it shows "2.00".
QString KWidgetTable::formatNumber(int value, int totalDigits, int decimals, bool floatTag)
{
    QString text = QString::number(value);
    // The sign is taken off so that it neither counts as a digit nor ends up behind padded zeros,
    // and is put back at the end: -5 with two decimals and four digits gives "-0.05". Working on
    // the text also avoids negating the smallest int, which would overflow.
    const bool negative = text.contains('-');
    text.remove('-');
    adjustTextWithTotalDigits(text, totalDigits, decimals, floatTag);
    adjustTextWithDecimalPlace(text, totalDigits, decimals, floatTag);
    return negative ? QStringLiteral("-") + text : text;
}

// Sorts the tag's data type into one of four kinds. drawNumeric treats kinds 2 and 3, which come
// from data types 7 and 9, as float tags; 0 and 1 are formatted alike.
int KWidgetTable::readNumType(int tagId)
{
    TagSystem *tags = projectTags();
    // Without project tags the cell is formatted as a whole number.
    if (!tags)
        return 0;
    switch (tags->getDataTypeByID(tagId)) {
    case 2: case 4: case 6: case 8: return 1;
    case 7: return 2;
    case 9: return 3;
    default: return 0;
    }
}

// Lets the default colour theme turn a KColor into a brush for the given rectangle. Callers that
// need a text colour take color() of the result.
QBrush KWidgetTable::qbrush(const KColor &colour, const QRect &rect)
{
    KBrush brush;
    brush.setKColor(colour);
    return defaultColorTheme()->generateBrush(brush, rect);
}

// ---- Painting -----------------------------------------------------------

void KWidgetTable::paintEvent(QPaintEvent *)
{
    // Later steps paint over earlier ones, so the background has to come first and the cell
    // contents after the grid and the head.
    QPainter painter(this);
    fillBackground(painter);
    // Saving and restoring keeps the pen, clip or other painter state set for the grid from
    // reaching the border drawn next; the head is wrapped the same way.
    painter.save();
    drawGrid(painter);
    painter.restore();
    drawOutBorder(painter);
    painter.save();
    drawHead(painter);
    painter.restore();
    drawBottomRow(painter);
    drawVerticalBar(painter);
    updateRowBrushSerial();
    drawContextWidget(painter);
    triggerActiveRead();
}

void KWidgetTable::drawGrid(QPainter &painter)
{
    const GridExtent grid = beginGrid(painter);
    const QRect view = grid.view;
    // The data columns begin behind the modify column; x0 is the line between the two.
    const int x0 = view.left() + modifyColumnWidth();
    painter.drawLine(x0, view.top(), x0, grid.bottom);
    const QList<int> hiddenRowLines = m_globalResource.hideRowLines();
    const QList<int> hiddenColumnLines = m_globalResource.hideColumnLines();
    // The head counts as a display row of its own, so j = 0 is the head when there is one and the
    // first data row otherwise.
    const int displayRows = contextRowCount() + (hadHead() ? 1 : 0);
    const int columns = totalColumnCount();
    int y = view.top();
    for (int j = 0; j < displayRows; ++j) {
        y += rowHeight();
        // The column loop starts at x0, so the part of the row line under the modify column is
        // drawn here.
        if (hasModifyColumn())
            painter.drawLine(view.left(), y, x0, y);
        int x = x0;
        for (int i = 0; i < columns; ++i) {
            // A hidden column leaves x where it is, so the next visible one closes up to it, but
            // it still uses up its number i in the index below.
            if (!isColVisible(i))
                continue;
            const QRect r = cellRect(j, i);
            // The hidden-line lists number cells row by row with the head as row 0, so a table
            // without a head adds 1. With five rows a page and four columns, page 1, column 3 and
            // data row 6 give (5 + 2 + 0) * 4 + 3 = 31 with a head (j = 2) and (5 + 1 + 1) * 4 + 3
            // = 31 without (j = 1).
            const int index = (currentPage() * contextRowCount() + j + (hadHead() ? 0 : 1)) * columns + i;
            // The line under the last row closes the grid and is drawn even when listed as hidden.
            // Each segment is widened by the margins so that neighbouring cells' lines meet.
            if (!hiddenRowLines.contains(index) || j == displayRows - 1)
                painter.drawLine(r.left() - horizontalMargin(), y, r.right() + horizontalMargin(), y);
            // A column takes its width and a margin on both sides, which brings x to its right
            // border.
            x += colWidthAt(i) + 2 * horizontalMargin();
            if (!hiddenColumnLines.contains(index))
                painter.drawLine(x, r.top() - verticalMargin(), x, r.bottom() + verticalMargin());
        }
    }
}

void KWidgetTable::drawContextWidget(QPainter &painter)
{
    if (!source())
        return;
    painter.setPen(fontQPen(drawRect()));
    const int rows = m_model.rowCount();
    // A table with more columns than the model leaves the extra ones empty instead of asking the
    // model for them.
    const int columns = qMin(totalColumnCount(), m_model.columnCount());
    for (int display = contextBeginRow(); display <= contextEndRow(); ++display) {
        // Turns a grid row into a data row: with a page starting at index 5 and contents starting
        // at grid row 1, grid row 3 shows data row 5 + 3 - 1 = 7.
        const int dataRow = currentPageDataStartIndex() + display - contextBeginRow();
        // Data rows rise with the grid rows, so all later ones are beyond the model too.
        if (dataRow >= rows)
            break;
        for (int column = 0; column < columns; ++column) {
            if (isColVisible(column))
                drawCell(painter, dataRow, display, column);
        }
    }
}

void KWidgetTable::drawCell(QPainter &painter, int dataRow, int displayRow, int column)
{
    // A negative limit means no limit; otherwise a limit of 3 draws data rows 0 to 2. The return
    // comes before save(), which keeps save and restore paired.
    if (m_displayRowLimit >= 0 && dataRow >= m_displayRowLimit)
        return;
    // The drawing methods set pens, and drawText a clip, without undoing them. The restore below
    // does that, also after their early returns, so one cell cannot affect the next.
    painter.save();
    switch (m_model.type(dataRow, column)) {
    case KWidgetTableCell::Text:
        drawText(painter, dataRow, displayRow, column);
        break;
    case KWidgetTableCell::Indicator:
        drawLamp(painter, dataRow, displayRow, column);
        break;
    case KWidgetTableCell::Button:
        drawButton(painter, dataRow, displayRow, column);
        break;
    case KWidgetTableCell::NumericInput:
        drawNumeric(painter, dataRow, displayRow, column, true);
        break;
    case KWidgetTableCell::NumericDisplay:
        drawNumeric(painter, dataRow, displayRow, column, false);
        break;
    default:
        break;
    }
    painter.restore();
}

// Shared by lamps and buttons. The background covers the whole cell, so it goes first, then the
// icon, and the text last to stay readable on top.
void KWidgetTable::drawState(QPainter &painter, const QRect &rect, const QBrush &background, const QIcon &icon,
                             const QColor &textColour, const KWidgetTableCell &cell, const QString &text)
{
    painter.fillRect(rect, background);
    if (!icon.isNull())
        icon.paint(&painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::On);
    painter.setPen(textColour);
    drawAlignmentText(painter, rect, cell.textAlignment, text);
}

void KWidgetTable::drawText(QPainter &painter, int dataRow, int displayRow, int column)
{
    const QString text = m_model.displayText(dataRow, column, 0);
    // An empty text returns before the row fill as well, so such a cell gets no alternate row
    // colour here.
    if (text.isEmpty())
        return;
    const QRect rect = cellRect(displayRow, column);
    painter.setPen(m_textData.fgColor(0));
    if (m_rowColorStyle == 1)
        painter.fillRect(rect, alternateBrush(dataRow));
    // Keeps long text off the four-pixel frame and the room of the vertical bar: at width 300 with
    // a bar of 20, the last column is 275. The clip is set after the fill, so it limits the text
    // only.
    painter.setClipRect(corners(4, 4, width() - 5 - verticalBarWidthWidthMargin(), height() - 5));
    drawAlignmentText(painter, rect, m_model.cell(dataRow, column).textAlignment, text);
}

void KWidgetTable::drawLamp(QPainter &painter, int dataRow, int displayRow, int column)
{
    int value = 0;
    // Without a reading the lamp is left undrawn, unlike a button, which falls back to state 0.
    if (!m_model.getReadingData(dataRow, column, value)) {
        qDebug() << "KWidgetTable::drawLamp reading data error";
        return;
    }
    // The raw value is mapped to a lamp state first; -1 means that no state matches, and nothing
    // is drawn.
    const int state = m_lampData.stateUpdateWithStateMapping(value);
    if (state == -1) {
        qDebug() << "KWidgetTable::drawLamp index error";
        return;
    }
    const QRect rect = cellRect(displayRow, column);
    const QColor text = qbrush(m_lampData.fgColor(state), rect).color();
    drawState(painter, rect, qbrush(m_lampData.bgColor(state), rect), m_lampData.icon(state), text,
              m_model.cell(dataRow, column), m_model.displayText(dataRow, column, state));
}

void KWidgetTable::drawButton(QPainter &painter, int dataRow, int displayRow, int column)
{
    int state = 0;
    if (!m_model.getReadingData(dataRow, column, state)) {
        qDebug() << "KWidgetTable::drawButton reading data error";
        // A failed read may have left something in state, so it is reset and the button is drawn
        // in its first state.
        state = 0;
    }
    // The reading is used as the state itself, without the mapping that lamps have; -1 names no
    // state.
    if (state == -1) {
        qDebug() << "KWidgetTable::drawButton index error";
        return;
    }
    const QRect rect = cellRect(displayRow, column);
    const QBrush background =
        m_rowColorStyle == 1 ? alternateBrush(dataRow) : qbrush(m_buttonData.bgColor(state), rect);
    // A hidden button still fills its cell, so the row colour runs through without a gap, but
    // shows neither icon nor text.
    if (isHiddenTestModeButton(dataRow, column)) {
        painter.fillRect(rect, background);
        return;
    }
    const QColor text = qbrush(m_buttonData.fgColor(state), rect).color();
    drawState(painter, rect, background, m_buttonData.icon(state), text, m_model.cell(dataRow, column),
              m_model.displayText(dataRow, column, state));
}

void KWidgetTable::drawNumeric(QPainter &painter, int dataRow, int displayRow, int column, bool input)
{
    const KWidgetTableCell &cell = m_model.cell(dataRow, column);
    int value = 0;
    // Neither a failed read nor a value of -1 stops the drawing. Both are only logged, and the
    // cell shows what value holds, which starts at 0.
    if (!m_model.getReadingData(dataRow, column, value) || value == -1)
        qDebug() << "KWidgetTable::drawNumeric reading data error";
    const int kind = readNumType(cell.readTagId);
    const QString text = formatNumber(value, cell.totalDigits, cell.decimalPlaces, kind == 2 || kind == 3);
    // Painting writes the text back to the model, so what is stored for a cell is what this method
    // last painted, not necessarily the latest reading.
    m_model.setNumericText(dataRow, column, text);
    // Input and display cells differ here only in the set of colours they use.
    KWidgetTableNumericData &colours = input ? m_numericInputData : m_numericDisplayData;
    const QRect rect = cellRect(displayRow, column);
    const QBrush background = m_rowColorStyle == 1 ? alternateBrush(dataRow) : qbrush(colours.bgColor(0), rect);
    // The background is filled in there, not here, so it has to come before the text.
    drawNumericSpecialEffect(painter, cell.specialEffect, rect, background);
    painter.setPen(qbrush(colours.fgColor(0), rect).color());
    drawAlignmentText(painter, rect, cell.textAlignment, text);
}

void KWidgetTable::drawNumericSpecialEffect(QPainter &painter, int effect, const QRect &rect,
                                            const QBrush &background)
{
    // An effect outside 0 to 2 returns before the fill, so only the text is drawn for such a cell.
    if (effect < 0 || effect > 2)
        return;
    painter.fillRect(rect, background);
    // Effect 0 stops at the plain fill. The others lay translucent bands over it and would be
    // covered if the fill came later.
    if (effect == 1) {
        drawShadow(painter, rect);
        drawBarShadow(painter, rect);
        drawHighlight(painter, rect);
    } else if (effect == 2) {
        drawGradient(painter, rect);
    }
}
