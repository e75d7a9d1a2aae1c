/*
 * Draws the scale of a chart axis, horizontal in HTickWidget and vertical in VTickWidget, and
 * stores the same kind of geometry for later use. Setters change the limits and intervals; a new
 * limit also lays out the rectangles again, since label widths depend on it. From those rectangles
 * scale derives pixels per unit, and AxisMath turns that into tick positions and label rectangles.
 * The draw methods paint them, while the save methods keep them in m_savedMainTicks,
 * m_savedMinorTicks and m_savedLabelRects.
 */
#include "htickwidget.h"

#include "colorthemeobject.h"
#include "kdatastream.h"
#include "scalemath.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

QWidget *widgetOf(ColorThemeObject *theme)
{
    // A cross cast: the theme becomes the parent widget only if its object is also a QWidget,
    // otherwise the result is null.
    return dynamic_cast<QWidget *>(theme);
}

QList<int> toList(const QVector<int> &positions)
{
    return QList<int>(positions.begin(), positions.end());
}

} // namespace

HTickWidget::HTickWidget(ColorThemeObject *theme, const KPen &linePen, const KPen &fontPen)
    : KAxisWidget(widgetOf(theme), linePen, fontPen)
    , m_theme(theme)
{
    adjustTickRect();
}

void HTickWidget::repaintIf(bool now)
{
    // repaint draws before it returns, whereas update in updateIf only queues a paint event, so
    // that several changes can share one.
    if (now)
        repaint();
}

void HTickWidget::updateIf(bool now)
{
    if (now)
        update();
}

void HTickWidget::setMaxValue(int value, bool now)
{
    // A maximum below the current minimum is dropped without notice. To move a scale from 0..100
    // to 200..300, set the maximum first; for a move below the old range, set the minimum first.
    if (value < m_minValue || value == m_maxValue)
        return;
    m_maxValue = value;
    // Laid out before the repaint, because the longest label may have gained or lost a character.
    adjustTickRect();
    repaintIf(now);
}

void HTickWidget::setMinValue(int value, bool now)
{
    if (value > m_maxValue || value == m_minValue)
        return;
    m_minValue = value;
    adjustTickRect();
    updateIf(now);
}

void HTickWidget::setMainTickInterval(int interval, bool now)
{
    // An interval of 0 is accepted and turns the main ticks and their labels off, leaving only the
    // labels of the two limits.
    if (interval < 0 || interval == m_mainTickInterval)
        return;
    m_mainTickInterval = interval;
    updateIf(now);
}

void HTickWidget::setMinorTickInterval(int interval, bool now)
{
    if (interval < 0 || interval == m_minorTickInterval)
        return;
    m_minorTickInterval = interval;
    updateIf(now);
}

void HTickWidget::setDecimalShift(int shift, bool now)
{
    if (shift < 0 || shift == m_decimalShift)
        return;
    m_decimalShift = shift;
    updateIf(now);
}

void HTickWidget::insertDot(QString &text, int shift)
{
    scalemath::insertDot(text, shift, 0);
}

QString HTickWidget::labelText(qint64 value) const
{
    QString text = QString::number(value);
    insertDot(text, m_decimalShift);
    return text;
}

int HTickWidget::maxWidthOfTickText() const
{
    // Only the length of the longer limit counts, with an 8 standing for every character: limits
    // of -50 and 1000 without a decimal shift reserve the width of 8888.
    const int digits = qMax(labelText(m_maxValue).length(), labelText(m_minValue).length());
    return QFontMetrics(font()).horizontalAdvance(QString(digits, QLatin1Char('8')));
}

float HTickWidget::scale() const
{
    return AxisMath::scaleFactor(m_tickRect.left(), m_tickRect.right(), span());
}

KColorMapping *HTickWidget::mapping() const
{
    return m_theme ? m_theme->defaultColorTheme() : nullptr;
}

// --- drawing ----------------------------------------------------------------

void HTickWidget::drawTick(QPainter &painter)
{
    drawHorizontalFrame(painter);
    drawMainTick(painter);
    drawMinorTick(painter);
}

void HTickWidget::drawMainTick(QPainter &painter)
{
    // Main ticks cover rows 0 to 9 and minor ticks rows 0 to 5, so a minor tick that shares a main
    // tick's column does not lengthen it.
    const auto ticks = AxisMath::forwardTicks(m_tickRect.left(), m_tickRect.right(), scale(), m_mainTickInterval, span());
    for (int p : ticks)
        painter.drawLine(p, 0, p, 9);
}

void HTickWidget::drawMinorTick(QPainter &painter)
{
    const auto ticks = AxisMath::forwardTicks(m_tickRect.left(), m_tickRect.right(), scale(), m_minorTickInterval, span());
    for (int p : ticks)
        painter.drawLine(p, 5, p, 0);
}

// Builds the labels for both drawing and saving. With reversedWidths, a label is as wide as the
// value mirrored across the scale: on 0 to 100, the label 25 gets the width of 75, while its text
// and centre stay its own.
QVector<AxisMath::Label> HTickWidget::horizontalLabels(bool reversedWidths) const
{
    QVector<AxisMath::Label> labels;
    const float s = scale();
    if (s <= 0)
        return labels;
    const QFontMetrics metrics(font());
    const int x1 = m_tickRect.left();
    const auto add = [&](qint64 value, qint64 mirror) {
        AxisMath::Label label;
        label.text = QString::number(value);
        label.centre = int(x1 + s * float(value - m_minValue));
        label.width = metrics.horizontalAdvance(QString::number(reversedWidths ? mirror : value));
        labels << label;
    };
    // The order is fixed: placeHorizontal takes index 0 as the far label and index 1 as the near
    // one, and keeps only these two inside the widget.
    add(m_maxValue, m_minValue);
    add(m_minValue, m_maxValue);
    if (m_mainTickInterval > 0) {
        AxisMath::walkSteps(1, (span() - 1) / m_mainTickInterval, double(s) * m_mainTickInterval, [&](qint64 k) {
            // k is 64 bits wide, so the product and the sum are too, and limits near the ends of
            // int do not overflow.
            const qint64 v = m_minValue + k * m_mainTickInterval;
            add(v, qint64(m_maxValue) - (v - m_minValue));
            return AxisMath::Step::Covered;
        });
    }
    AxisMath::placeHorizontal(labels, width(), m_labelRect.top(), metrics.height(), AxisMath::labelGap(metrics));
    return labels;
}

void HTickWidget::drawTickText(QPainter &painter)
{
    painter.setPen(themePen(m_fontPen));
    painter.setFont(font());
    for (const AxisMath::Label &label : horizontalLabels(false)) {
        // The overlap rule empties the rectangle of a label it leaves out, but the label stays in
        // the list.
        if (label.rect.isValid())
            painter.drawText(label.rect, Qt::AlignCenter, label.text);
    }
}

// --- stored drawing data ----------------------------------------------------

void HTickWidget::saveDrawTickData()
{
    saveDrawMainTickData();
    saveDrawMinorTickData();
    saveDrawTickTextData();
}

void HTickWidget::saveDrawMainTickData()
{
    m_savedMainTicks = toList(
        AxisMath::forwardTicks(m_tickRect.left(), m_tickRect.right(), scale(), m_mainTickInterval, span()));
}

void HTickWidget::saveDrawMinorTickData()
{
    m_savedMinorTicks = toList(
        AxisMath::forwardTicks(m_tickRect.left(), m_tickRect.right(), scale(), m_minorTickInterval, span()));
}

void HTickWidget::saveDrawTickTextData()
{
    m_savedLabelRects.clear();
    // Left-out labels are stored as empty rectangles, so an index keeps its meaning: the maximum,
    // the minimum, then the steps upward.
    for (const AxisMath::Label &label : horizontalLabels(true))
        m_savedLabelRects << label.rect;
}

// --- stream -----------------------------------------------------------------

void HTickWidget::widgetStreamExport(KDataStream &stream)
{
    // The order is the stream format and must match widgetStreamImport. The decimal shift stands
    // last because older streams end before it.
    stream << m_linePen << m_fontPen << m_maxValue << m_minValue << m_mainTickInterval << m_minorTickInterval
           << m_firstFlag << m_secondFlag << m_decimalShift;
}

void HTickWidget::widgetStreamImport(KDataStream &stream)
{
    stream >> m_linePen >> m_fontPen >> m_maxValue >> m_minValue >> m_mainTickInterval >> m_minorTickInterval
        >> m_firstFlag >> m_secondFlag;
    // Reset first, so that a stream of version 55 or below leaves no earlier shift behind.
    m_decimalShift = 0;
    if (stream.KVersion() > 55)
        stream >> m_decimalShift;
}

// --- vertical scale ---------------------------------------------------------

VTickWidget::VTickWidget(ColorThemeObject *theme, const KPen &linePen, const KPen &fontPen)
    : HTickWidget(theme, linePen, fontPen)
{
    // While the base constructor runs, a call to adjustTickRect cannot reach this class's version,
    // so the vertical layout is made here.
    adjustTickRect();
}

float VTickWidget::scale() const
{
    return AxisMath::scaleFactor(m_tickRect.top(), m_tickRect.bottom(), span());
}

void VTickWidget::adjustTickRect()
{
    const int h = height();
    const int l = maxWidthOfTickText();
    // Columns from left to right are labels, a gap of four pixels, then ticks ending on the axis
    // line. With l = 24 the labels take 0 to 23, the ticks 28 to 37, and the minimum width is 39.
    // Five rows stay free above and below; a height of 100 leaves rows 5 to 94.
    m_axisStart = QPoint(l + 13, h - 6);
    m_axisEnd = QPoint(l + 13, 5);
    m_tickRect = QRect(QPoint(l + 4, 5), QPoint(l + 13, h - 6));
    m_labelRect = QRect(QPoint(0, 5), QPoint(l - 1, h - 6));
    setMinimumWidth(l + 15);
}

void VTickWidget::drawTick(QPainter &painter)
{
    painter.setPen(themePen(m_linePen));
    const int y1 = m_tickRect.top();
    const int y2 = m_tickRect.bottom();
    painter.drawLine(m_axisStart, m_axisEnd);
    painter.drawLine(m_tickRect.left(), y1, m_tickRect.right(), y1);
    painter.drawLine(m_tickRect.left(), y2, m_tickRect.right(), y2);
    drawMainTick(painter);
    drawMinorTick(painter);
}

void VTickWidget::drawMainTick(QPainter &painter)
{
    const auto rows = AxisMath::upwardTicks(m_tickRect.top(), m_tickRect.bottom(), scale(), m_mainTickInterval, span());
    for (int y : rows)
        painter.drawLine(m_tickRect.left(), y, m_tickRect.right(), y);
}

void VTickWidget::drawMinorTick(QPainter &painter)
{
    const auto rows = AxisMath::upwardTicks(m_tickRect.top(), m_tickRect.bottom(), scale(), m_minorTickInterval, span());
    // Minor ticks take the six columns next to the axis line, main ticks all ten.
    for (int y : rows)
        painter.drawLine(m_tickRect.right() - 5, y, m_tickRect.right(), y);
}

QVector<AxisMath::Label> VTickWidget::verticalLabels() const
{
    QVector<AxisMath::Label> labels;
    const float s = scale();
    if (s <= 0)
        return labels;
    const int y1 = m_tickRect.top();
    const int y2 = m_tickRect.bottom();
    const auto add = [&](qint64 value, int centre) {
        AxisMath::Label label;
        label.text = labelText(value);
        label.centre = centre;
        labels << label;
    };
    // The full span times s is the number of rows, so with rows 5 to 94 this gives 94 - 90 = 4,
    // one row above the rectangle. placeVertical then moves the label up to row 0.
    add(m_maxValue, int(y2 - float(span()) * s));
    add(m_minValue, y2);
    if (m_mainTickInterval > 0) {
        AxisMath::walkSteps(1, (span() - 1) / m_mainTickInterval, double(s) * m_mainTickInterval, [&](qint64 k) {
            const qint64 v = m_minValue + k * m_mainTickInterval;
            // Rows grow downward, so a larger value gets a smaller y: at one pixel per unit, 10
            // above the minimum stands at 94 - 10 = 84.
            const int y = int(y2 - s * float(v - m_minValue));
            if (y < y1)
                return AxisMath::Step::Stop;
            add(v, y);
            return AxisMath::Step::Covered;
        });
    }
    // No label carries a width of its own here; all share the column width, which is also the one
    // adjustTickRect reserves.
    AxisMath::placeVertical(labels, maxWidthOfTickText(), QFontMetrics(font()).height(), height());
    return labels;
}

void VTickWidget::drawTickText(QPainter &painter)
{
    painter.setPen(themePen(m_fontPen));
    painter.setFont(font());
    for (const AxisMath::Label &label : verticalLabels()) {
        if (label.rect.isValid())
            painter.drawText(label.rect, Qt::AlignCenter, label.text);
    }
}

void VTickWidget::saveDrawMainTickData()
{
    // Stored positions run down from the top edge, while drawMainTick counts up from the bottom.
    // With rows 5 to 94 and one pixel per unit, a step of 10 is stored as 15 and drawn at row 85.
    m_savedMainTicks = toList(
        AxisMath::forwardTicks(m_tickRect.top(), m_tickRect.bottom(), scale(), m_mainTickInterval, span()));
}

void VTickWidget::saveDrawMinorTickData()
{
    m_savedMinorTicks = toList(
        AxisMath::forwardTicks(m_tickRect.top(), m_tickRect.bottom(), scale(), m_minorTickInterval, span()));
}

void VTickWidget::saveDrawTickTextData()
{
    // Cleared first, so that saving again replaces the rectangles and does not append to them.
    m_savedLabelRects.clear();
    for (const AxisMath::Label &label : verticalLabels())
        m_savedLabelRects << label.rect;
}
