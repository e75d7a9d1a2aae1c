/*
 * Lays out and draws a slider's tick scale. saveDrawTickData works out the tick positions and
 * label rectangles from the current size, font and settings; writeTickData and readTickData carry
 * them through a stream, and paintEvent draws them. The setters do not recompute these lists, so
 * saveDrawTickData must run again after a change that affects the layout. Label texts are not
 * stored: labelTexts derives them from a rectangle's index, so list order matters throughout.
 */
#include "ktickwidget.h"

#include "kdatastream.h"
#include "scalemath.h"
#include "themepaint.h"

#include <QPainter>

namespace {

// Stores a changed value; false when it was unchanged.
template<typename T>
bool assignChanged(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

KTickWidget::KTickWidget(const KPen &linePen, const KPen &fontPen, QWidget *parent)
    : QLabel(parent)
    , m_linePen(linePen)
    , m_fontPen(fontPen)
{
    setMinimumSize(10, 10);
}

// With now false a setter just stores its value, and the scale keeps its old look until something
// else repaints it.
void KTickWidget::changed(bool now)
{
    if (now)
        repaint();
}

void KTickWidget::setLinePen(const KPen &pen, bool now)
{
    // Stored without a comparison, so an equal pen still repaints when now is set.
    m_linePen = pen;
    changed(now);
}

void KTickWidget::setFontPen(const KPen &pen, bool now)
{
    m_fontPen = pen;
    changed(now);
}

void KTickWidget::setSliderOrientation(Qt::Orientation orientation, bool now)
{
    if (!assignChanged(m_orientation, orientation))
        return;
    changed(now);
}

void KTickWidget::setSlideDirection(SliderDirection direction, bool now)
{
    if (!assignChanged(m_direction, direction))
        return;
    changed(now);
}

void KTickWidget::setTickPosition(TickPositionEnum position, bool now)
{
    if (!assignChanged(m_tickPosition, position))
        return;
    changed(now);
}

void KTickWidget::setTickTextPosition(TickTextPositionEnum position, bool now)
{
    if (!assignChanged(m_tickTextPosition, position))
        return;
    changed(now);
}

void KTickWidget::setMaxValue(int value, bool now)
{
    if (!assignChanged(m_maximum, value))
        return;
    changed(now);
}

void KTickWidget::setMinValue(int value, bool now)
{
    if (!assignChanged(m_minimum, value))
        return;
    changed(now);
}

void KTickWidget::setMainTickInterval(int interval, bool now)
{
    // Negative intervals are ignored and the old one stays. Zero is accepted and leaves only the
    // two end labels.
    if (interval < 0)
        return;
    if (!assignChanged(m_mainInterval, interval))
        return;
    changed(now);
}

void KTickWidget::setMinorTickInterval(int interval, bool now)
{
    if (interval < 0)
        return;
    if (!assignChanged(m_minorInterval, interval))
        return;
    changed(now);
}

void KTickWidget::setUseTick(bool on, bool now)
{
    if (!assignChanged(m_useTick, on))
        return;
    if (now)
        update();
}

void KTickWidget::setUseTickText(bool on, bool now)
{
    if (!assignChanged(m_useTickText, on))
        return;
    if (now)
        update();
}

void KTickWidget::setDecimalShift(int shift, bool now)
{
    if (!assignChanged(m_decimalShift, shift))
        return;
    if (now)
        update();
}

void KTickWidget::setRemoveDigitAfterDecimal(int digits, bool now)
{
    if (!assignChanged(m_removedDigits, digits))
        return;
    if (now)
        update();
}

// True for PositionA with Out and for PositionB with In: the labels then lie above a horizontal
// scale or left of a vertical one.
bool KTickWidget::labelsFirst() const
{
    return (m_tickPosition == PositionA) == (m_tickTextPosition == Out);
}

// The far end is the right of a horizontal scale and the top of a vertical one. For Leftward and
// Downward it carries the minimum.
bool KTickWidget::maximumFar() const
{
    return m_direction == Rightward || m_direction == Upward;
}

QString KTickWidget::text(qint64 value) const
{
    return scalemath::numberText(value, m_decimalShift, m_removedDigits);
}

int KTickWidget::maxWidthOfTickText() const
{
    // A minus sign counts as a digit: for -1000 and 100 the width is that of five eights.
    const int digits = qMax(QString::number(m_maximum).length(), QString::number(m_minimum).length());
    return fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('8')));
}

// Leaves 10 pixels free at both ends of the scale, and 4 between the 10-pixel ticks and the
// labels. With labels first and a font height of 16, the labels take y = 0 to 15, the ticks y = 20
// to 29, and the minimum height is 33.
void KTickWidget::adjustTickRect()
{
    if (m_orientation == Qt::Horizontal) {
        const int fh = fontMetrics().height();
        const int w = width() - 20;
        if (labelsFirst()) {
            m_labelRect = QRect(10, 0, w, fh);
            m_tickRect = QRect(10, fh + 4, w, 10);
        } else {
            m_tickRect = QRect(10, 0, w, 10);
            m_labelRect = QRect(10, 14, w, fh);
        }
        setMinimumHeight(fh + 17);
        return;
    }
    const int mw = maxWidthOfTickText();
    const int h = height() - 20;
    if (labelsFirst()) {
        m_labelRect = QRect(0, 10, mw, h);
        m_tickRect = QRect(mw + 4, 10, 10, h);
    } else {
        m_tickRect = QRect(0, 10, 10, h);
        m_labelRect = QRect(14, 10, mw, h);
    }
    setMinimumWidth(mw + 17);
}

QVector<int> KTickWidget::positions(int interval) const
{
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int low = horizontal ? m_tickRect.left() : m_tickRect.top();
    const int high = horizontal ? m_tickRect.right() : m_tickRect.bottom();
    // Marks the end where the minimum lies: the right for Leftward, the bottom for Upward, where y
    // is largest.
    const bool fromHigh = horizontal ? m_direction != Rightward : m_direction == Upward;
    int lines = 0;
    return scalemath::tickPositions(low, high, fromHigh, m_minimum, m_maximum, interval, lines);
}

// Needs a main interval above 0, which callers check. The range is taken in 64 bits, since maximum
// minus minimum can overflow an int.
qint64 KTickWidget::labelStep() const
{
    const int length = m_orientation == Qt::Horizontal ? m_tickRect.width() : m_tickRect.height();
    return scalemath::boundedStep(m_mainInterval, qint64(m_maximum) - m_minimum, qMax(1, length));
}

void KTickWidget::saveDrawTickData()
{
    // Has to come first: positions, the scale and the label rectangles are all measured from
    // m_tickRect.
    adjustTickRect();
    m_mainTicks = positions(m_mainInterval);
    m_minorTicks = positions(m_minorInterval);
    m_labelRects.clear();
    const bool horizontal = m_orientation == Qt::Horizontal;
    const float scale = scalemath::unitScale(horizontal ? m_tickRect.width() : m_tickRect.height(), m_minimum,
                                             m_maximum);
    // Without a usable scale the label list stays empty, so no text is drawn.
    if (scale <= 0.0f)
        return;
    if (horizontal)
        saveHorizontalLabels(scale);
    else
        saveVerticalLabels(scale);
}

void KTickWidget::appendUnlessTouching(const QRect &label, QRect &last, const QRect &far)
{
    if (label.intersects(last) || label.intersects(far)) {
        // An empty rectangle holds the place of a dropped label, since labelTexts finds the value
        // by index. last stays at the last label kept, so the next one is tested against what is
        // really drawn.
        m_labelRects << QRect();
        return;
    }
    m_labelRects << label;
    last = label;
}

void KTickWidget::saveHorizontalLabels(float scale)
{
    const int fh = fontMetrics().height();
    const int y = m_labelRect.top();
    auto labelAt = [&](int centre, const QString &label) {
        const int w = fontMetrics().horizontalAdvance(label);
        return QRect(centre - w / 2, y, w, fh);
    };
    const qint64 range = qint64(m_maximum) - m_minimum;
    QRect far = labelAt(int(float(m_tickRect.left()) + float(range) * scale), text(maximumFar() ? m_maximum : m_minimum));
    if (far.right() >= width())
        far.moveRight(width() - 1);
    // The far label goes in untested at index 0 and the near one follows at index 1. Both ends
    // thus claim their room before the intermediate labels, which give way to them.
    m_labelRects << far;
    QRect last = far;
    QRect nearLabel = labelAt(m_tickRect.left(), text(maximumFar() ? m_minimum : m_maximum));
    if (nearLabel.left() < 0)
        nearLabel.moveLeft(0);
    appendUnlessTouching(nearLabel, last, far);
    if (m_mainInterval <= 0)
        return;
    const qint64 step = labelStep();
    // The 64-bit counter keeps c + step from overflowing near the largest int.
    for (qint64 c = qint64(m_minimum) + step; c < m_maximum; c += step) {
        // Positions run from left to right, but values fall when the maximum is on the left: for 0
        // to 100 and step 10, c = 10 is labelled 90. The text is needed here for the label's
        // width.
        const qint64 shown = maximumFar() ? c : m_maximum - (c - m_minimum);
        appendUnlessTouching(labelAt(int(float(m_tickRect.left()) + scale * float(c - m_minimum)), text(shown)),
                             last, far);
    }
}

void KTickWidget::saveVerticalLabels(float scale)
{
    const int fh = fontMetrics().height();
    const int mw = maxWidthOfTickText();
    const int x = m_labelRect.left();
    const int y2 = m_tickRect.bottom();
    const qint64 range = qint64(m_maximum) - m_minimum;
    // The top label may start at most 3 pixels above the widget.
    const QRect far(x, qMax(-3, int(float(range) * scale - float(y2))), mw, fh);
    m_labelRects << far;
    QRect last = far;
    QRect nearLabel(x, y2 - fh / 2, mw, fh);
    if (nearLabel.bottom() > height() + 2)
        nearLabel.moveBottom(height() + 2);
    appendUnlessTouching(nearLabel, last, far);
    if (m_mainInterval <= 0)
        return;
    const qint64 step = labelStep();
    for (qint64 c = qint64(m_minimum) + step; c < m_maximum; c += step) {
        const int centre = int(float(y2) - scale * float(c - m_minimum));
        // Ending early leaves no placeholders, which is harmless to the index rule because the
        // missing labels are the last ones.
        if (centre < m_tickRect.top())
            break;
        // Vertical labels share one width, so their texts are not needed here. With y2 = 109,
        // scale 1 and step 10, the first is centred on y = 99.
        appendUnlessTouching(QRect(x, centre - fh / 2, mw, fh), last, far);
    }
}

QStringList KTickWidget::labelTexts() const
{
    QStringList texts;
    const bool up = maximumFar();
    // Must match the step used when the rectangles were saved. It depends on the length of
    // m_tickRect, so paintEvent calls adjustTickRect first.
    const qint64 step = m_mainInterval > 0 ? labelStep() : 0;
    for (int k = 0; k < m_labelRects.size(); ++k) {
        qint64 value = 0;
        if (k == 0)
            value = up ? m_maximum : m_minimum;
        else if (k == 1)
            value = up ? m_minimum : m_maximum;
        else
            value = up ? m_minimum + qint64(k - 1) * step : m_maximum - qint64(k - 1) * step;
        texts << text(value);
    }
    return texts;
}

// Each list is preceded by its count, and dropped labels are written as empty rectangles so that
// the indices survive. readTickData relies on this order.
void KTickWidget::writeTickData(KDataStream &stream) const
{
    stream << int(m_mainTicks.size());
    for (int p : m_mainTicks)
        stream << p;
    stream << int(m_minorTicks.size());
    for (int p : m_minorTicks)
        stream << p;
    stream << int(m_labelRects.size());
    for (const QRect &r : m_labelRects)
        stream << r;
}

void KTickWidget::readTickData(KDataStream &stream)
{
    auto readInts = [&stream](QVector<int> &list) {
        list.clear();
        int count = 0;
        stream >> count;
        // The list grows by what is read, so a count larger than the data ends with the stream and
        // a negative one gives an empty list.
        for (int i = 0; i < count && !stream.atEnd(); ++i) {
            int p = 0;
            stream >> p;
            list << p;
        }
    };
    readInts(m_mainTicks);
    readInts(m_minorTicks);
    m_labelRects.clear();
    int count = 0;
    if (!stream.atEnd())
        stream >> count;
    for (int i = 0; i < count && !stream.atEnd(); ++i) {
        QRect r;
        stream >> r;
        m_labelRects << r;
    }
}

void KTickWidget::paintEvent(QPaintEvent *)
{
    if (!m_useTick)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stream does not carry the tick rectangle, so it is worked out again from the present
    // size and font.
    adjustTickRect();
    painter.setPen(ThemePaint::qtTextPen(this, m_linePen, rect()));
    scalemath::drawTickLines(painter, m_tickRect, m_orientation, labelsFirst(), m_mainTicks, m_minorTicks);
    if (!m_useTickText)
        return;
    painter.setPen(ThemePaint::qtTextPen(this, m_fontPen, rect()));
    const QStringList texts = labelTexts();
    for (int k = 0; k < m_labelRects.size(); ++k) {
        // A dropped label still has an entry in texts, so it has to be skipped here; the far label
        // at index 0 is never dropped.
        if (k == 0 || !m_labelRects[k].isEmpty())
            painter.drawText(m_labelRects[k], Qt::AlignCenter, texts[k]);
    }
}
