/*
 * Holds the range and value of a bar graph, turns tag data into that value, and paints bar, ticks
 * and labels into rectangles that the subclass lays out in adjustChildPartsRect. Tag bytes go
 * through update to setCurrentValue, which clamps and repaints; paintEvent then draws from the
 * stored state. The setters and the loader keep minimum <= maximum, on which the clamping and the
 * label arithmetic rest. The compiled form is a raw record followed by an extension, and both
 * sides must handle the two in that order.
 */
#include "kbarbase.h"

#include "kcompileddata.h"
#include "kdatastream.h"
#include "khost.h"
#include "recordlimits.h"
#include "scalemath.h"
#include "tagsystem.h"
#include "themepaint.h"

#include <QPainter>

namespace {

// Handed to both tickPositions calls in tickLines together with one shared line counter.
constexpr int tickLineLimit = 300;

} // namespace

KBarBase::KBarBase(QWidget *parent)
    : KControlBaseObject(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    KBrush fill;
    fill.setKColor(KColor(24));
    // Called on the base class on purpose: this class's own setFillBrush would also switch off the
    // extra gradient, which starts on.
    KControlBaseObject::setFillBrush(fill);
    KPen line = linePen();
    line.setKBrush(fill);
    KControlBaseObject::setLinePen(line);
    m_backKBrush.setKColor(KColor(Qt::gray));
    m_simulationTimer.setInterval(100);
    connect(&m_simulationTimer, &QTimer::timeout, this, &KBarBase::timerTriggered);
    setTagID(-1);
}

void KBarBase::setTagID(int id)
{
    bindTag(id);
}

void KBarBase::setText(const QString &text)
{
    m_text = text;
    repaint();
}

void KBarBase::setTextType(TextTypeEnum type)
{
    m_textType = type;
    repaint();
}

void KBarBase::setCurrentValue(int value)
{
    // With a range of 0 to 100, 130 becomes 100 and -5 becomes 0.
    m_current = qMax(qMin(value, m_maximum), m_minimum);
    repaintUnlessDisabled();
}

// While the host disables painting, a new value is stored without being shown at once. Setters
// such as setText do not ask and repaint regardless.
void KBarBase::repaintUnlessDisabled()
{
    if (!KHost::disablePaint())
        repaint();
}

void KBarBase::setMinValue(int value)
{
    // The maximum is never pushed up by the minimum. To move a range from 0..100 to 200..300, set
    // the maximum first; the other way round the minimum is cut to 100 and the range ends as
    // 100..300.
    m_minimum = qMin(value, m_maximum);
    if (m_current < m_minimum)
        setCurrentValue(m_minimum);
    repaint();
}

void KBarBase::setMaxValue(int value)
{
    // The mirror of setMinValue: to move a range down, set the minimum first.
    m_maximum = qMax(value, m_minimum);
    if (m_current > m_maximum)
        setCurrentValue(m_maximum);
    repaint();
}

void KBarBase::setMainTickInterval(int interval)
{
    // A negative interval leaves the old one in place. Zero is accepted, and tickLabels then lists
    // no labels between the ends.
    if (interval < 0)
        return;
    m_mainInterval = interval;
    repaint();
}

void KBarBase::setMinorTickInterval(int interval)
{
    if (interval < 0)
        return;
    m_minorInterval = interval;
    repaint();
}

void KBarBase::setUseTick(bool on)
{
    m_useTick = on;
    // Ticks and labels have rectangles of their own, so the layout must be redone before the
    // repaint. The value text is drawn over the bar and needs no such step.
    adjustChildPartsRect();
    repaint();
}

void KBarBase::setUseLabel(bool on)
{
    m_useLabel = on;
    adjustChildPartsRect();
    repaint();
}

void KBarBase::setTickTextPosition(TickTextPositionEnum position)
{
    m_tickTextPosition = position;
    adjustChildPartsRect();
    repaint();
}

void KBarBase::setUseText(bool on)
{
    m_useText = on;
    repaint();
}

void KBarBase::setSimulate(bool)
{
    m_simulate = !m_simulate;
    if (m_simulate)
        m_simulationTimer.start();
    else
        m_simulationTimer.stop();
}

void KBarBase::setDecimalShift(int shift)
{
    if (shift == m_decimalShift)
        return;
    m_decimalShift = shift;
    // This is QWidget's update, made visible by the using declaration in the header; the overload
    // of this class with three arguments receives tag data.
    update();
}

void KBarBase::setRemoveDigitAfterDecimal(int digits)
{
    if (digits == m_removedDigits)
        return;
    m_removedDigits = digits;
    update();
}

void KBarBase::setBarDirection(BarDirection direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    update();
}

void KBarBase::setGlassEffect(bool on)
{
    m_glassEffect = on;
    repaint();
}

void KBarBase::setExtraGradient(bool on)
{
    m_extraGradient = on;
    repaint();
}

void KBarBase::setBarBackColor(const QColor &color)
{
    m_backBrush = QBrush(color, Qt::SolidPattern);
    repaint();
}

void KBarBase::setBarBackKBrush(const KBrush &brush)
{
    // The back is kept in two forms: the theme brush, which the compiled extension carries, and
    // the Qt brush resolved from it for the current rectangle, which drawBar fills with.
    m_backKBrush = brush;
    m_backBrush = ThemePaint::qtBrush(this, brush, rect());
    repaint();
}

// m_selectPart decides which of the two brushes the inherited property stands for. Code that needs
// the bar's own brush whatever the selection must set it to Bar first, as compileDataExport does.
KBrush KBarBase::fillBrush() const
{
    switch (m_selectPart) {
    case Bar:
        return KControlBaseObject::fillBrush();
    case Back:
        return m_backKBrush;
    }
    return KBrush();
}

void KBarBase::setFillBrush(const KBrush &brush)
{
    switch (m_selectPart) {
    case Bar:
        KControlBaseObject::setFillBrush(brush);
        // Otherwise drawGradient would go on laying its white sheen over the newly chosen brush.
        setExtraGradient(false);
        break;
    case Back:
        setBarBackKBrush(brush);
        break;
    }
}

QList<int> KBarBase::getTags()
{
    // setTags relies on this order: the activation tag first, then the bar's own tag.
    return {getActivationTag(), m_tagId};
}

void KBarBase::setTags(QList<int> &tags)
{
    if (tags.size() != 2)
        return;
    setActivationTag(tags.at(0));
    m_tagId = tags.at(1);
}

QList<int> KBarBase::getUsedTagId(int kind)
{
    // Kind 2 asks for the value's tag and kind 3 for the activation tag. Any other kind, or a tag
    // of -1, which means none, gives an empty list.
    const int id = kind == 2 ? m_tagId : kind == 3 ? getActivationTag() : -1;
    return id == -1 ? QList<int>() : QList<int>{id};
}

void KBarBase::update(QObject *, const QString &, const QByteArray &data)
{
    // Repeated bytes end here, so a value set by other means, such as the simulation, stays until
    // the tag's data differs from what was last received.
    if (data == m_lastBytes)
        return;
    // Without a tag system this stays invalid and converts to 0, which setCurrentValue then clamps
    // into the range.
    QVariant value;
    if (TagSystem *tags = tagSystem())
        tags->byteArray2Var(m_tagId, data, value);
    setCurrentValue(int(value.toLongLong()));
    m_lastBytes = data;
}

void KBarBase::bitupdate(QObject *sender, const QString &key, bool value)
{
    // A bit is passed on as a single byte, 1 or 0, and so shares the check for repeated data and
    // the conversion.
    update(sender, key, QByteArray(1, value ? 1 : 0));
}

QString KBarBase::numberText(qint64 value) const
{
    return scalemath::numberText(value, m_decimalShift, m_removedDigits);
}

QString KBarBase::valueText() const
{
    switch (m_textType) {
    case NumericValue:
        return numberText(qint32(m_current));
    case PercentValue:
        return scalemath::percentText(m_current, m_minimum, m_maximum);
    case TextValue:
        return m_text;
    }
    return QString();
}

QRect KBarBase::filledRect() const
{
    const bool horizontal = orientation() == Qt::Horizontal;
    const int length = horizontal ? m_barRect.width() : m_barRect.height();
    // Forward grows from the left, or from the bottom of a vertical bar.
    const bool fromEnd = horizontal ? m_direction == Backward : m_direction == Forward;
    // With fromEnd the fill is anchored at the right or bottom edge, so a Backward horizontal bar
    // grows leftwards.
    return scalemath::filledRect(m_barRect, orientation(), fromEnd,
                                 scalemath::valueLength(m_current, m_minimum, m_maximum, length));
}

bool KBarBase::labelsBeforeTicks() const
{
    // Up/Left with Out, or Bottom/Right with In: the labels come first.
    return (tickPositionValue() == 0) == (m_tickTextPosition == Out);
}

int KBarBase::maxWidthOfTickText() const
{
    // Both ends are measured, as a negative minimum may be longer than the maximum. If the ends
    // read 0 and 100, the column is as wide as "888" and does not change with the value.
    const int digits = qMax(numberText(m_maximum).length(), numberText(m_minimum).length());
    return fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('8')));
}

void KBarBase::tickLines(QVector<int> *main, QVector<int> *minor) const
{
    const bool horizontal = orientation() == Qt::Horizontal;
    const int low = horizontal ? m_tickRect.left() : m_tickRect.top();
    const int high = horizontal ? m_tickRect.right() : m_tickRect.bottom();
    // Same condition as fromEnd in filledRect: the scale has to start at the end the fill grows
    // from, so the two must change together.
    const bool fromHigh = horizontal ? m_direction == Backward : m_direction == Forward;
    int lines = 0;
    // Worked out even for a caller that wants just the minor lines, because both calls share the
    // counter. That way minorTickPositions returns the same lines that drawTicks paints.
    const QVector<int> mainLines =
        scalemath::tickPositions(low, high, fromHigh, m_minimum, m_maximum, m_mainInterval, lines, tickLineLimit);
    if (main)
        *main = mainLines;
    if (minor)
        *minor = scalemath::tickPositions(low, high, fromHigh, m_minimum, m_maximum, m_minorInterval, lines,
                                          tickLineLimit);
}

QVector<int> KBarBase::mainTickPositions() const
{
    QVector<int> main;
    tickLines(&main, nullptr);
    return main;
}

QVector<int> KBarBase::minorTickPositions() const
{
    QVector<int> minor;
    tickLines(nullptr, &minor);
    return minor;
}

int KBarBase::labelWidth(const QString &text) const
{
    return orientation() == Qt::Horizontal ? fontMetrics().horizontalAdvance(text) : maxWidthOfTickText();
}

QRect KBarBase::labelAt(int centre, const QString &text) const
{
    const int fh = fontMetrics().height();
    if (orientation() == Qt::Horizontal) {
        const int width = labelWidth(text);
        // A text 31 pixels wide around 100 starts at 85 and ends at 115.
        return QRect(centre - width / 2, m_labelRect.top(), width, fh);
    }
    return QRect(m_labelRect.left(), centre - fh / 2, maxWidthOfTickText(), fh);
}

// Lists the far end first, then the near end, then the labels between them from near to far. An
// inner label that touches the far one or the last one kept is dropped, so a crowded scale thins
// out instead of overlapping.
QVector<KBarBase::Label> KBarBase::tickLabels() const
{
    QVector<Label> labels;
    const bool horizontal = orientation() == Qt::Horizontal;
    const int length = horizontal ? m_tickRect.width() : m_tickRect.height();
    const float scale = scalemath::unitScale(length, m_minimum, m_maximum);
    if (scale <= 0.0f)
        return labels;
    const bool forward = m_direction == Forward;
    // Centre of the label for an offset of value from the start of the scale.
    auto centreOf = [&](qint64 offset) {
        // At 2 pixels per unit an offset of 25 lies 50 pixels right of the left edge, or 50 pixels
        // above the bottom one.
        const int distance = int(float(offset) * scale);
        return horizontal ? m_tickRect.left() + distance : m_tickRect.bottom() - distance;
    };

    // The direction changes the texts and not the places: a Backward scale of 0 to 100 shows 0 at
    // the far end and 100 at the near end.
    const QString farText = numberText(forward ? m_maximum : m_minimum);
    // Widened before subtracting, since a range from -2000000000 to 2000000000 spans more than an
    // int can hold.
    Label far{labelAt(centreOf(qint64(m_maximum) - m_minimum), farText), farText};
    // Keeps the end label from being cut off at the widget's edge: in a width of 200 its right
    // side moves to 198.
    if (horizontal && far.rect.right() >= width() - 1)
        far.rect.moveRight(width() - 2);
    if (!horizontal && far.rect.top() < 0)
        far.rect.moveTop(0);
    labels << far;

    const QString nearText = numberText(forward ? m_minimum : m_maximum);
    Label last{labelAt(centreOf(0), nearText), nearText};
    if (horizontal && last.rect.left() < 0)
        last.rect.moveLeft(0);
    // When the ends collide just the far label stays. It also becomes the one the loop compares
    // with, so that last is a label that is really in the list.
    if (last.rect.intersects(far.rect))
        last = far;
    else
        labels << last;
    if (m_mainInterval <= 0)
        return labels;
    const qint64 step = scalemath::boundedStep(m_mainInterval, qint64(m_maximum) - m_minimum, qMax(1, length));
    // The maximum is left out because an end label already shows it. The 64-bit counter can't
    // overflow when the maximum is near the limit of int.
    for (qint64 value = qint64(m_minimum) + step; value < m_maximum; value += step) {
        const int centre = centreOf(value - m_minimum);
        if (!horizontal && centre < m_tickRect.top())
            break;
        // A Backward scale counts down from the maximum: with 0 to 100, the place for 10 reads 90.
        const QString text = numberText(forward ? value : m_maximum - (value - m_minimum));
        const Label label{labelAt(centre, text), text};
        if (label.rect.intersects(last.rect) || label.rect.intersects(far.rect))
            continue;
        labels << label;
        last = label;
    }
    return labels;
}

void KBarBase::timerTriggered()
{
    if (!m_simulate)
        return;
    // A tenth of the range per timeout, but at least 1 so that a narrow range still moves: 0 to
    // 100 goes in steps of 10, 0 to 5 in steps of 1.
    const int step = qMax(1, int((qint64(m_maximum) - m_minimum) / 10));
    qint64 value = 0;
    // The value swings between the limits. Rising from 90 in steps of 10 it stops at 100 and
    // turns, and the next timeout gives 90.
    if (m_simulationRising) {
        value = m_current + step;
        if (value >= m_maximum) {
            value = m_maximum;
            m_simulationRising = false;
        }
    } else {
        value = m_current - step;
        if (value <= m_minimum) {
            value = m_minimum;
            m_simulationRising = true;
        }
    }
    setCurrentValue(int(value));
}

void KBarBase::paintEvent(QPaintEvent *)
{
    if (m_firstPaintPending) {
        // initWidget sets the flag, so the blink timers of a loaded bar start with its first paint
        // and not during loading.
        startBlinkTimers();
        m_firstPaintPending = false;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_useTick)
        drawTicks(painter);
    if (m_useLabel)
        drawLabels(painter);
    drawBar(painter);
}

void KBarBase::resizeEvent(QResizeEvent *event)
{
    // Painting just reads the cached rectangles, so they have to be laid out again for each new
    // size.
    adjustChildPartsRect();
    KControlBaseObject::resizeEvent(event);
}

QPen KBarBase::tickPen() const
{
    QPen pen = ThemePaint::qtTextPen(this, currentLinePen(), rect());
    pen.setWidth(1);
    return pen;
}

void KBarBase::drawTicks(QPainter &painter)
{
    painter.setPen(tickPen());
    QVector<int> main;
    QVector<int> minor;
    tickLines(&main, &minor);
    scalemath::drawTickLines(painter, m_tickRect, orientation(), labelsBeforeTicks(), main, minor);
}

void KBarBase::drawLabels(QPainter &painter)
{
    painter.setPen(tickPen());
    for (const Label &label : tickLabels())
        painter.drawText(label.rect, Qt::AlignCenter, label.text);
}

namespace {

QColor blackAlpha(int alpha)
{
    return QColor(0, 0, 0, alpha);
}

QColor whiteAlpha(int alpha)
{
    return QColor(255, 255, 255, alpha);
}

// A linear gradient between two points with stops given as (position, colour).
QBrush gradient(const QPointF &from, const QPointF &to, const QVector<QGradientStop> &stops)
{
    QLinearGradient linear(from, to);
    linear.setStops(stops);
    return QBrush(linear);
}

QRect between(int x1, int y1, int x2, int y2)
{
    // Both corners belong to the rectangle: between(0, 0, 9, 9) is 10 pixels wide, where QRect(0,
    // 0, 9, 9) would be 9.
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

} // namespace

// Paints in layers that cover one another, so the order matters: back, inner shadow, fill with its
// sheen and shading, highlight, frame, text.
void KBarBase::drawBar(QPainter &painter)
{
    const QRect &r = m_barRect;
    const bool horizontal = orientation() == Qt::Horizontal;
    painter.fillRect(r, m_backBrush);
    if (m_glassEffect) {
        // The shadow inside the far end of the back; it stays the brush
        // the frame is drawn with.
        const int xc = (r.left() + r.right()) / 2;
        const int yc = (r.top() + r.bottom()) / 2;
        const QVector<QGradientStop> stops{{0, blackAlpha(30)}, {1, Qt::transparent}};
        const QBrush shadow = horizontal
            ? gradient(QPointF(r.right() - 4, yc), QPointF(r.right() - 12, yc), stops)
            : gradient(QPointF(xc, r.top() + 1), QPointF(xc, r.top() + 11), stops);
        painter.fillRect(horizontal ? between(r.right() - 12, r.top() + 2, r.right() - 3, r.bottom() - 2)
                                    : between(r.left() + 2, r.top() + 2, r.right() - 2, r.top() + 11),
                         shadow);
        painter.setBrush(shadow);
    } else {
        // The drawRect for the frame also fills with the current brush; with none, the layers
        // under it stay visible.
        painter.setBrush(Qt::NoBrush);
    }
    const QRect fill = filledRect();
    if (fill.isValid()) {
        painter.fillRect(fill, ThemePaint::qtBrush(this, currentFillBrush(), fill));
        if (m_extraGradient)
            drawGradient(painter, fill);
        // The difference is one less than the length, so the shading begins with a fill 20 pixels
        // long.
        if (m_glassEffect && (horizontal ? fill.right() - fill.left() > 18 : fill.bottom() - fill.top() > 18))
            drawBarShadow(painter, fill);
    }
    if (m_glassEffect)
        drawHighlight(painter);
    painter.setPen(ThemePaint::qtPen(this, currentLinePen(), rect()));
    painter.drawRect(r);
    if (m_useText)
        drawValueText(painter);
}

void KBarBase::drawGradient(QPainter &painter, const QRect &f)
{
    const int xc = (f.left() + f.right()) / 2;
    const int yc = (f.top() + f.bottom()) / 2;
    if (orientation() == Qt::Horizontal) {
        // The strong sheen covers the upper half and the faint one a strip near the bottom, a
        // quarter as thick. For a fill from 0 to 39 the upper part spans 0 to 20, 21 rows, and the
        // strip runs from 39 - 5 = 34 to 38.
        const QRect upper = between(f.left(), f.top(), f.right(), f.top() + (f.bottom() - f.top() + 1) / 2);
        painter.fillRect(upper, gradient(QPointF(xc, upper.bottom()), QPointF(xc, f.top()),
                                         {{0, Qt::transparent}, {1, whiteAlpha(170)}}));
        const QRect band = between(f.left(), f.bottom() - upper.height() / 4, f.right(), f.bottom() - 1);
        painter.fillRect(band, gradient(QPointF(xc, f.bottom() - 1), QPointF(xc, band.top()),
                                        {{0, whiteAlpha(100)}, {1, Qt::transparent}}));
        return;
    }
    // The same two bands turned on their side, shaded across the width of a vertical bar.
    const QRect left = between(f.left(), f.top(), f.left() + (f.right() - f.left() + 1) / 2, f.bottom());
    painter.fillRect(left, gradient(QPointF(f.left(), yc), QPointF(left.right(), yc),
                                    {{0, whiteAlpha(170)}, {1, Qt::transparent}}));
    const QRect band = between(f.right() - left.width() / 4, f.top(), f.right() - 1, f.bottom());
    painter.fillRect(band, gradient(QPointF(band.left(), yc), QPointF(f.right() - 1, yc),
                                    {{0, Qt::transparent}, {1, whiteAlpha(100)}}));
}

// Darkens both ends of the fill. The band at the left or top fades in and out again, while the one
// at the right or bottom grows darker towards the edge, whichever way the bar runs.
void KBarBase::drawBarShadow(QPainter &painter, const QRect &f)
{
    const int xc = (f.left() + f.right()) / 2;
    const int yc = (f.top() + f.bottom()) / 2;
    const QVector<QGradientStop> soft{{0, Qt::transparent}, {0.5, blackAlpha(30)}, {1, Qt::transparent}};
    if (orientation() == Qt::Horizontal) {
        painter.fillRect(between(f.left() + 2, f.top() + 2, f.left() + 21, f.bottom() - 2),
                         gradient(QPointF(f.left() + 3, yc), QPointF(f.left() + 21, yc), soft));
        painter.fillRect(between(f.right() - 22, f.top() + 2, f.right() - 3, f.bottom() - 2),
                         gradient(QPointF(f.right() - 4, yc), QPointF(f.right() - 22, yc),
                                  {{0, blackAlpha(30)}, {1, Qt::transparent}}));
        return;
    }
    painter.fillRect(between(f.left() + 2, f.top() + 2, f.right() - 2, f.top() + 21),
                     gradient(QPointF(xc, f.top() + 3), QPointF(xc, f.top() + 21), soft));
    painter.fillRect(between(f.left() + 2, f.bottom() - 22, f.right() - 2, f.bottom() - 3),
                     gradient(QPointF(xc, f.bottom() - 21), QPointF(xc, f.bottom() - 3),
                              {{0, Qt::transparent}, {1, blackAlpha(30)}}));
}

void KBarBase::drawHighlight(QPainter &painter)
{
    const QRect &r = m_barRect;
    const int xc = (r.left() + r.right()) / 2;
    const int yc = (r.top() + r.bottom()) / 2;
    const QVector<QGradientStop> stops{{0, Qt::white}, {1, whiteAlpha(128)}};
    if (orientation() == Qt::Horizontal) {
        // A strip of six rows under the top edge. It follows the whole bar rectangle, so it
        // crosses the empty part as well as the fill.
        painter.fillRect(between(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 6),
                         gradient(QPointF(xc, r.top() + 1), QPointF(xc, r.top() + 6), stops));
        return;
    }
    // Here the strip takes a fifth of the width: 10 pixels for a bar 50 wide.
    const QRect light = between(r.left() + 1, r.top() + 1, r.left() + (r.right() - r.left() + 1) / 5, r.bottom() - 1);
    painter.fillRect(light, gradient(QPointF(r.left() + 1, yc), QPointF(light.right(), yc), stops));
}

void KBarBase::drawValueText(QPainter &painter)
{
    painter.setPen(ThemePaint::qtTextPen(this, currentFontPen(), rect()));
    const QString text = valueText();
    if (orientation() == Qt::Horizontal) {
        painter.drawText(m_barRect, Qt::AlignCenter, text);
        return;
    }
    // A vertical bar reads from top to bottom.
    const QFontMetrics metrics = fontMetrics();
    painter.save();
    // The shift has to precede the rotation to be in widget coordinates. Once turned, the text
    // runs down from this point, so it starts half its length above the centre: on a bar from 0 to
    // 199, a text 40 long spans 79 to 119. The descent then points left of the baseline.
    painter.translate((m_barRect.left() + m_barRect.right()) / 2 - metrics.descent(),
                      (m_barRect.top() + m_barRect.bottom()) / 2 - metrics.horizontalAdvance(text) / 2);
    painter.rotate(90);
    painter.drawText(0, 0, text);
    painter.restore();
}

void KBarBase::widgetStreamExport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamExport(stream);
    stream << m_backBrush << m_backKBrush;
}

void KBarBase::widgetStreamImport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamImport(stream);
    stream >> m_backBrush;
    // Streams up to version 78 hold no theme brush. Reading one there would consume the data that
    // follows, so the member keeps its value instead.
    if (stream.KVersion() > 78)
        stream >> m_backKBrush;
}

void KBarBase::compileDataExport(KDataStream &stream)
{
    armKBarBaseData record;
    compileDataExport(KCompiledData::getInstance(), &record);
    const QByteArray bytes = recordBytes(record);
    // The record goes out as raw memory, and initWidget reads back exactly that many bytes. Its
    // size and field offsets are therefore part of the format, which the static asserts in the
    // header guard.
    stream.stream()->writeRawData(bytes.constData(), bytes.size());
    barCompileExportExtension(stream);
}

void KBarBase::compileDataExport(KCompiledData *pool, armKBarBaseData *record)
{
    const BarSelectPart selected = m_selectPart;
    // The common part compiles the bar's own fill brush, never the back.
    m_selectPart = Bar;
    KControlBaseObject::compileDataExport(pool, &record->common);
    m_selectPart = selected;
    record->tagId = m_tagId;
    // The record holds just the id of the text, so it can be read only with a pool that knows this
    // id.
    record->text = pool->getObjId(m_text);
    record->textType = m_textType;
    record->maximum = m_maximum;
    record->minimum = m_minimum;
    record->mainTickInterval = m_mainInterval;
    record->minorTickInterval = m_minorInterval;
    record->tickTextPosition = m_tickTextPosition;
    record->tickPosition = tickPositionValue();
    record->useTick = m_useTick;
    record->useLabel = m_useLabel;
    record->useText = m_useText;
    record->glassEffect = m_glassEffect;
    record->extraGradient = m_extraGradient;
    record->decimalShift = m_decimalShift;
    record->removedDigits = m_removedDigits;
}

void KBarBase::barCompileExportExtension(KDataStream &stream)
{
    stream << m_backKBrush << int(m_direction);
}

void KBarBase::initWidget(KDataStream &stream)
{
    QByteArray bytes(int(sizeof(armKBarBaseData)), '\0');
    // A short read leaves fewer bytes and a failed one returns -1, which qMax turns into an empty
    // array.
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    const armKBarBaseData record = recordFromBytes<armKBarBaseData>(bytes);
    // These checks must come before the numbers are cast to enums. A refused record leaves the bar
    // as it was and the extension unread.
    if (!RecordLimits::inRange(stream, record.textType, NumericValue, TextValue)
        || !RecordLimits::inRange(stream, record.tickTextPosition, In, Out)
        || !RecordLimits::holdsDecimalShift(stream, record.decimalShift))
        return;
    initWidget(KCompiledData::getInstance(), record);
    barInitWidgetExtension(stream);
}

void KBarBase::initWidget(KCompiledData *pool, const armKBarBaseData &record)
{
    // The base class gets a pointer to the common part, and the record is const, so a copy is
    // handed over.
    armKControlBaseObject common = record.common;
    KControlBaseObject::initWidget(pool, &common);
    setTagID(record.tagId);
    m_glassEffect = record.glassEffect;
    m_extraGradient = record.extraGradient;
    m_text = pool->getString(record.text);
    m_textType = TextTypeEnum(record.textType);
    // A record from a faulty compiler may cross the limits; the bar keeps
    // minimum <= maximum as its setters do.
    m_maximum = qMax(record.maximum, record.minimum);
    m_minimum = record.minimum;
    // The bar shows its minimum until data arrives. The field is set directly because
    // setCurrentValue would repaint while other fields still hold old values.
    m_current = m_minimum;
    // The setters refuse negative intervals, so a record can't bring them in either.
    m_mainInterval = qMax(0, record.mainTickInterval);
    m_minorInterval = qMax(0, record.minorTickInterval);
    m_useTick = record.useTick;
    m_useLabel = record.useLabel;
    m_useText = record.useText;
    m_tickTextPosition = TickTextPositionEnum(record.tickTextPosition);
    m_decimalShift = record.decimalShift;
    m_removedDigits = record.removedDigits;
    m_firstPaintPending = true;
    setTickPositionValue(record.tickPosition);
}

void KBarBase::barInitWidgetExtension(KDataStream &stream)
{
    int direction = Forward;
    stream >> m_backKBrush >> direction;
    // The compiled form carries only the theme brush, so the Qt brush that drawBar uses is
    // resolved here.
    m_backBrush = ThemePaint::qtBrush(this, m_backKBrush, rect());
    // Every number other than Backward reads as Forward, which keeps undefined values out of the
    // enum.
    m_direction = direction == Backward ? Backward : Forward;
    // The flags for ticks and labels came with the record, so the cached rectangles have to be
    // brought in line with them.
    adjustChildPartsRect();
}
