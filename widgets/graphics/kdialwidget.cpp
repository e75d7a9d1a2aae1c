/*
 * Keeps a dial's current value only as the needle's angle: a value becomes an angle on the way in,
 * and reading it back converts m_angle again. Tag updates make the needle jump, while setNewAngle
 * merely queues a target in m_targets, which moveNeedle takes out and timerout approaches tick by
 * tick. The limits, the start angle and the span must be in place before a value is set, because
 * the conversion uses them. Changing the shape or the arc sends the needle back to the start of
 * the scale. compileDataExport and initWidget carry the dial through a fixed-size record whose
 * face is a finished image.
 */
#include "kdialwidget.h"

#include "abstracti18nengine.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "khost.h"
#include "kdialneedle.h"
#include "ktextcompiler.h"
#include "recordlimits.h"
#include "scalemath.h"
#include "tagsystem.h"
#include "themepaint.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>
#include <numeric>

namespace {

constexpr double pi = 3.141592653589793;

KBrush themeBrush(int index)
{
    KBrush brush;
    brush.setKColor(KColor(index));
    return brush;
}

double turnedDown(double angle)
{
    // As taking 360 away until the angle is no more than 360 would, in one
    // step: a huge angle from a record must not turn the loop for ever.
    if (!(angle > 360))
        return angle;
    const double rest = std::fmod(angle, 360.0);
    // An exact multiple gives 360, not 0: 720 becomes 360 and 750 becomes 30. An arc that ends at
    // 360 needs this, since isValidAngle accepts 360 there but not 0.
    return rest == 0 ? 360.0 : rest;
}

double turnedUp(double angle)
{
    // As adding 360 until the angle is no longer negative would.
    if (!(angle < 0))
        return angle;
    const double rest = std::fmod(angle, 360.0);
    // -30 becomes 330. For -360 the remainder is negative zero, which is not below 0, so the
    // result is a plain 0.
    return rest < 0 ? rest + 360 : 0.0;
}

} // namespace

// The decimals are cut, not rounded: 1234 with shift 2 is "12.34", with one digit removed "12.3",
// and with two "12" once the bare point has gone.
QString KDialWidget::shiftedString(int value, int shift, int removed)
{
    if (shift <= 0)
        return QString::number(value);
    QString text = QString::asprintf("%.*f", shift, double(value) / std::pow(10.0, shift));
    if (removed > 0) {
        // Capped at the shift so that the cut never reaches the digits before the point.
        text.chop(qMin(removed, shift));
        if (text.endsWith(QLatin1Char('.')))
            text.remove(QLatin1Char('.'));
    }
    return text;
}

KDialWidget::KDialWidget(QWidget *parent)
    : KControlBaseObject(parent)
{
    m_needleTimer.setSingleShot(true);
    m_needleTimer.setInterval(m_turnRate);
    connect(&m_needleTimer, &QTimer::timeout, this, &KDialWidget::timerout);
    setBackgroundBrush();
    setFillBrush(themeBrush(0));
    KPen line;
    line.setQPen(QPen(QBrush(Qt::black), 7, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    line.setKBrush(themeBrush(0));
    setLinePen(line);
    KPen font;
    font.setKBrush(themeBrush(6));
    setFontPen(font);
    for (int k = 0; k < 8; ++k) {
        // Matches the default range of 0 to 180: 0 to 22, 22 to 45, and so on up to 180. Changing
        // a limit spreads the segments anew.
        m_segments[k] = {180 * k / 8, 180 * (k + 1) / 8};
        m_segmentColors[k] = ThemePaint::qtBrush(this, themeBrush(24 + 6 * k), rect()).color();
    }
    // Shapes set while a screen loads never resize the widget.
    startTimer(1000);
}

KDialWidget::~KDialWidget() = default;

void KDialWidget::setTag(int id)
{
    bindTag(id);
}

// The needle's angle stays as it is, so the current value changes with the limit: the middle of
// the scale reads 90 on 0 to 180 and 140 on 100 to 180. Segment limits set by hand are overwritten
// for the segments in use.
void KDialWidget::setValueStart(int value)
{
    m_minimum = value;
    spreadSegments();
    QWidget::update();
}

void KDialWidget::setValueEnd(int value)
{
    m_maximum = value;
    spreadSegments();
    QWidget::update();
}

void KDialWidget::setCurrentValue(int value, bool repaintNow)
{
    // With the maximum below the minimum the upper bound becomes the minimum too, which keeps the
    // bounds in order and clamps every value to the minimum.
    m_angle = valueToAngle(qBound(m_minimum, value, qMax(m_minimum, m_maximum)));
    if (repaintNow)
        QWidget::update();
}

void KDialWidget::setLabelStyle(LabelStyle style)
{
    m_labelStyle = style;
    QWidget::update();
}

void KDialWidget::setUseText(bool on)
{
    m_useText = on;
    QWidget::update();
}

void KDialWidget::setDecimalShift(int shift)
{
    m_decimalShift = shift;
    QWidget::update();
}

void KDialWidget::setRemoveDigitAfterDecimal(int digits)
{
    if (digits == m_removedDigits)
        return;
    m_removedDigits = digits;
    QWidget::update();
}

void KDialWidget::setNeedleTurnRate(int ms)
{
    // The upper limit matters to moveNeedle, which divides 1000 and 2000 by this rate as integers:
    // above 1000 the first quotient would be 0 and the step a division by zero.
    if (ms < 16 || ms > 1000)
        return;
    m_turnRate = ms;
    m_needleTimer.setInterval(ms);
}

// An angle off the arc is not queued. While the needle is travelling the new target waits its
// turn, because moveNeedle does nothing until the current goal is reached.
void KDialWidget::setGotoAngle(double angle)
{
    setNewAngle(angle);
    moveNeedle();
}

// The start is checked with the old span, and the span with whichever start is then in force.
// Either may be refused on its own without changing the result.
bool KDialWidget::setRange(double start, double span)
{
    setRangeMin(start);
    setMaxRange(span);
    return true;
}

bool KDialWidget::setValueRange(int minimum, int maximum)
{
    if (maximum < minimum)
        return false;
    // Between the two calls the minimum may lie above the old maximum, as when 0 to 180 becomes
    // 200 to 300. spreadSegments copes with the negative range, and the second call spreads the
    // segments again.
    setValueStart(minimum);
    setValueEnd(maximum);
    return true;
}

namespace {

// Stores `percent` / 100 when it lies within [low, high]; true when stored.
bool setPortion(double &portion, int percent, int low, int high)
{
    if (percent < low || percent > high)
        return false;
    portion = percent / 100.0;
    return true;
}

} // namespace

void KDialWidget::setTagPortion(int percent)
{
    if (setPortion(m_tagPortion, percent, 0, 100))
        QWidget::update();
}

void KDialWidget::setMainStepStartPortion(int percent)
{
    if (setPortion(m_mainStart, percent, 0, 100))
        QWidget::update();
}

void KDialWidget::setSubStepStartPortion(int percent)
{
    if (setPortion(m_subStart, percent, 0, 100))
        QWidget::update();
}

void KDialWidget::setGradientPortion(int percent)
{
    // The arc must stay outside the pivot.
    if (setPortion(m_gradientPortion, percent, gradiantWidth() / 2, 100))
        QWidget::update();
}

void KDialWidget::setGradiantWidth(int percent)
{
    if (setPortion(m_gradientWidth, percent, 1, 100))
        QWidget::update();
}

void KDialWidget::setFrameWidthPortion(int percent)
{
    if (setPortion(m_frameWidth, percent, 0, 25))
        QWidget::update();
}

void KDialWidget::setKnobSizePortion(int percent, bool repaintNow)
{
    // setPortion must stay the left operand: initWidget passes false for the repaint and still
    // needs the size stored.
    if (setPortion(m_knobPortion, percent, 0, 100) && repaintNow)
        QWidget::update();
}

void KDialWidget::setLabelXPortion(int percent)
{
    if (percent < 0 || percent > 100)
        return;
    m_labelX = percent;
    QWidget::update();
}

void KDialWidget::setLabelYPortion(int percent)
{
    if (percent < 0 || percent > 100)
        return;
    m_labelY = percent;
    QWidget::update();
}

void KDialWidget::setRoundCap(int percent)
{
    if (percent < 0 || percent > 100)
        return;
    m_roundCap = percent;
    QWidget::update();
}

void KDialWidget::setShowTagText(bool show)
{
    m_showTagText = show;
    QWidget::update();
}

void KDialWidget::setShowScale(bool show)
{
    m_showScale = show;
    QWidget::update();
}

void KDialWidget::setTagLayout(TagLayout layout)
{
    m_tagLayout = layout;
    QWidget::update();
}

void KDialWidget::setDrawGradiantStyle(KDialGradientDrawStyle style)
{
    m_drawStyle = style;
    QWidget::update();
}

// The index is not checked and must be 0 to 7, as the numbered colour setters pass it.
void KDialWidget::setSegmentColor(int index, const QColor &color)
{
    m_segmentColors[index] = color;
    QWidget::update();
}

QString KDialWidget::getLabelText() const
{
    // The locale lookup takes a non-const widget, hence the cast in this const getter.
    const int language = AbstractI18NEngine::findCurrentLocaleIndex(const_cast<KDialWidget *>(this));
    if (language < 0 || language >= armI18nString::Languages)
        return QString();
    return KCompiledData::getInstance()->getString(m_text.text[language]);
}

// Reads the texture from its path on every call, so it runs only when the brush has to change.
void KDialWidget::setBackgroundBrush()
{
    m_backgroundBrush = m_useTexture ? QBrush(QImage(m_texturePath)) : QBrush(m_background);
}

void KDialWidget::setBackgroundColor(const QColor &color)
{
    // Kept even while a texture is shown: the brush takes up the colour when the texture is
    // switched off.
    m_background = color;
    if (m_useTexture)
        return;
    setBackgroundBrush();
    QWidget::update();
}

void KDialWidget::setUseBackgroundTexture(bool use)
{
    m_useTexture = use;
    setBackgroundBrush();
    QWidget::update();
}

// Stores the path only. The image is loaded by setUseBackgroundTexture, so set the path first and
// then switch the texture on.
bool KDialWidget::setBackgroundTexture(const QString &path)
{
    m_texturePath = path;
    return true;
}

void KDialWidget::setUseColorTheme(bool use)
{
    if (use == colorTheme())
        return;
    enableColorTheme(use);
    QWidget::update();
}

bool KDialWidget::setNeedle(KDialNeedle *needle)
{
    // The dial deletes the previous needle here and this one later, so the pointer must come from
    // new and have no other owner.
    m_needle.reset(needle);
    QWidget::update();
    return true;
}

void KDialWidget::removeNeedle()
{
    m_needle.reset();
    QWidget::update();
}

// Brings an angle into 0 to 360, both ends included. The top of the dial therefore has two values,
// and comparing angles with == treats 0 and 360 as different.
double KDialWidget::adjustAngle(double angle)
{
    return turnedUp(turnedDown(angle));
}

// With the start at 240, a span of 240 and limits 0 to 180, the value 135 lies at 240 + 0.75 * 240
// = 420, which is 60 degrees. The range is taken as a double because the difference of two ints
// may not fit an int.
double KDialWidget::valueToAngle(int value) const
{
    const double range = double(m_maximum) - m_minimum;
    // An empty range puts every value at the start of the scale.
    const double fraction = range != 0 ? (double(value) - m_minimum) / range : 0.0;
    return adjustAngle(m_start + fraction * m_span);
}

// Reverses valueToAngle, rounding to the nearest whole value. With start 240, span 240 and limits
// 0 to 180, the angle 60 lies before the start and counts as 420, so x is 180 * 180 / 240 = 135.
int KDialWidget::angleToValue(double angle) const
{
    if (angle < m_start)
        angle += 360;
    const double range = double(m_maximum) - m_minimum;
    if (range <= 0 || m_span == 0)
        return m_minimum;
    const double x = range * ((angle - m_start) / m_span);
    // The float drops the tiny errors of the double arithmetic: 134.999999999 becomes 135 before
    // it is floored.
    int d = int(std::floor(float(x)));
    if (x - d >= 0.5)
        d = int(std::ceil(float(x)));
    double r = double(m_minimum) + d;
    // An angle in the gap of the arc, which dragging can produce, gives a value past the end and
    // is folded back by whole ranges: on that same scale 200 degrees gives 240, then 60. The early
    // return above guarantees a positive range, without which these loops would not end.
    while (r > m_maximum)
        r -= range;
    while (r < m_minimum)
        r += range;
    return int(r);
}

bool KDialWidget::isValidAngle(double angle) const
{
    const double end = m_start + m_span;
    if (end <= 360)
        return m_start <= angle && angle <= end;
    // An arc that runs past the top consists of two pieces: 240 to 480 accepts 240 to 360 and 0 to
    // 120.
    return (m_start <= angle && angle <= 360) || (0 <= angle && angle <= end - 360);
}

// Measures clockwise from the top: y grows downward, so a point straight above the centre gives
// acos(1) = 0, one to the right 90 and one below 180. acos cannot tell left from right, so points
// left of the centre are mirrored, 90 becoming 270.
double KDialWidget::getAngle(const QPointF &point) const
{
    const QPointF centre = boundingRect().center();
    const float dy = float(point.y() - centre.y());
    const float dx = float(point.x() - centre.x());
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The centre has no direction and would divide by zero, so the needle keeps its angle.
    if (distance == 0)
        return m_angle;
    const double theta = std::acos(-dy / distance) * 180.0 / pi;
    return centre.x() > point.x() ? 360 - theta : theta;
}

// Gives the square around the whole circle the needle turns in, with the pivot at its centre. For
// half and quarter shapes it reaches beyond the widget, which shows just a part of it.
QRectF KDialWidget::boundingRect() const
{
    const QRect contents = contentsRect();
    const double x = contents.left();
    const double y = contents.top();
    const double w = contents.right() - contents.left() + 1;
    const double h = contents.bottom() - contents.top() + 1;
    const double m = qMin(w, h);
    // The pivot sits near a corner and the radius is 0.85 of the shorter side. In a 100 by 100
    // widget QuarterCircle has its pivot at (15, 86) and a square 170 wide whose right edge meets
    // the widget's.
    auto quarter = [m](double px, double py) { return QRectF(px - 0.85 * m, py - 0.85 * m, 1.7 * m, 1.7 * m); };
    switch (m_shape) {
    case FullCircle:
    case FullSquare:
        return QRectF(x + (w - m) / 2, y + (h - m) / 2, m, m);
    case HalfCircle:
    case HalfSquare: {
        // A width of 7/4 of the height fits exactly: 350 by 200 gives a square of 350 with the
        // pivot 175 down, leaving 25 pixels below it.
        const double d = qMin(w, 1.75 * h);
        return QRectF(x + (w - d) / 2, y, d, d);
    }
    case HalfCircleLower:
    case HalfSquareLower: {
        const double d = qMin(w, 1.75 * h);
        // Here the pivot lies 0.07 of the square's side below the top edge, and the upper half of
        // the square is mostly outside the widget.
        return QRectF(x + (w - d) / 2, y + 0.07 * d - d / 2, d, d);
    }
    case QuarterCircle:
    case QuarterUpperRight:
        return quarter(x + 0.15 * m, y + h - 0.14 * m);
    case QuarterCircleUpperLeft:
    case QuarterUpperLeft:
        return quarter(x + w - 0.15 * m, y + h - 0.14 * m);
    case QuarterCircleLowerLeft:
    case QuarterLowerLeft:
        return quarter(x + w - 0.15 * m, y + 0.14 * m);
    case QuarterCircleLowerRight:
    case QuarterLowerRight:
        return quarter(x + 0.15 * m, y + 0.14 * m);
    default:
        return QRectF(0, 0, 1, 1);
    }
}

QString KDialWidget::labelText() const
{
    const int value = getCurrentValue();
    switch (m_labelStyle) {
    case Value:
        return shiftedString(value, m_decimalShift, m_removedDigits);
    case Percent:
        // Equal limits would divide by zero below. The 64-bit arithmetic there keeps the product
        // and the difference from overflowing.
        if (m_maximum == m_minimum)
            return QString();
        return QStringLiteral("%1%").arg(qint64(value) * 100 / (qint64(m_maximum) - m_minimum));
    case Text:
        return getLabelText();
    case Angle:
        return QString::number(adjustAngle(m_angle), 'g', 6);
    case NoLabel:
        break;
    }
    return QString();
}

bool KDialWidget::setNewValue(int value)
{
    return setNewAngle(valueToAngle(qBound(m_minimum, value, qMax(m_minimum, m_maximum))));
}

// Queues the angle if it lies on the arc and returns false otherwise. The needle does not start by
// itself; the caller follows up with moveNeedle.
bool KDialWidget::setNewAngle(double angle)
{
    angle = adjustAngle(angle);
    if (!isValidAngle(angle))
        return false;
    m_targets.enqueue(angle);
    return true;
}

// Takes one target from the queue and works out m_goal and m_step for timerout. The goal may lie
// outside 0 to 360 so that the needle passes the top in a straight count; timerout folds it back
// on arrival. A target equal to the present angle is used up without a move.
void KDialWidget::moveNeedle()
{
    if (m_moving || m_targets.isEmpty())
        return;
    const double c = adjustAngle(m_angle);
    m_angle = c;
    const double target = m_targets.dequeue();
    if (target == c)
        return;
    if (m_span == 360) {
        // A full turn takes about two seconds: at 250 ms per tick there are 8 ticks of 45 degrees.
        const double step = 360.0 / (2000 / m_turnRate);
        if (target < c) {
            // A closed circle has no gap, so the shorter way wins, and the direct one on a tie.
            // From 350 to 10 the direct way is 340 degrees and the other 20, so the goal becomes
            // 370.
            const bool direct = c - target <= target + 360 - c;
            m_goal = direct ? target : target + 360;
            m_step = direct ? -step : step;
        } else {
            const bool direct = target - c <= c + 360 - target;
            m_goal = direct ? target : target - 360;
            m_step = direct ? step : -step;
        }
    } else {
        // The whole arc takes about one second: a span of 240 at 250 ms gives 4 ticks of 60
        // degrees.
        const double step = m_span / (1000 / m_turnRate);
        // The part of the arc beyond the top: start 240 and span 240 leave 120, so angles from 0
        // to 120 count as wrapped. Two angles on the same side of the top can be joined directly.
        const double over = m_start + m_span - 360;
        auto wrapped = [over](double a) { return over > 0 && 0 <= a && a <= over; };
        if (over <= 0 || wrapped(c) == wrapped(target)) {
            m_goal = target;
            m_step = target > c ? step : -step;
        } else if (wrapped(c)) {
            // The needle never crosses the gap of the arc.
            m_goal = target - 360;
            m_step = -step;
        } else {
            // From 300 to 60 the goal becomes 420, which takes the needle up over the top.
            m_goal = target + 360;
            m_step = step;
        }
    }
    m_moving = true;
    m_needleTimer.start();
}

// Leaves the queue alone: targets still waiting are taken up by the next moveNeedle.
void KDialWidget::stopNeedle()
{
    m_needleTimer.stop();
    m_moving = false;
}

void KDialWidget::timerout()
{
    const double c = m_angle;
    const double next = c + m_step;
    // Stops the last tick exactly on the goal, so the comparison of angles below needs no
    // tolerance.
    const double angle = m_step > 0 ? qMin(next, m_goal) : qMax(next, m_goal);
    const int size = qAbs(int(angle - c));
    m_lastStep = m_step;
    m_angle = angle;
    QWidget::update();
    if (adjustAngle(angle) != adjustAngle(m_goal)) {
        // The timer is single-shot, so each tick on the way has to start the next.
        m_needleTimer.start();
        return;
    }
    m_angle = adjustAngle(angle);
    // Must come before moveNeedle, directly or through processVibration, since that returns at
    // once while m_moving is set.
    stopNeedle();
    if (m_simulate)
        queueSimulationTarget();
    // The needle vibrates only after the last queued target, when the final tick covered at least
    // 7 degrees and this angle is not the one it last vibrated around.
    if (!m_targets.isEmpty())
        moveNeedle();
    else if (m_angle != m_vibrationReference && size > 6)
        processVibration();
}

// Lets the needle swing around its resting angle: arriving at 100 from below it goes to 103, 98,
// 101 and back to 100. Ticks slower than 200 ms, the default among them, skip this.
void KDialWidget::processVibration()
{
    if (m_turnRate > 200)
        return;
    const double c = m_angle;
    m_vibrationReference = c;
    const double sign = m_lastStep > 0 ? 1 : m_lastStep < 0 ? -1 : 0;
    // Offsets that leave the arc are refused by setNewAngle, so at the end of the scale the needle
    // swings only inward.
    for (double offset : {3.0, -2.0, 1.0, 0.0, 0.0})
        setNewAngle(c + sign * offset);
    moveNeedle();
}

// Keeps the simulation going, one target per arrival. A full circle advances by 120 degrees, less
// than half a turn, so moveNeedle's shorter way is always forward. Any other arc swings between
// its two ends, going to the start first from anywhere in between.
void KDialWidget::queueSimulationTarget()
{
    if (m_span == 360)
        setNewAngle(m_angle + 120);
    else if (m_angle == m_start)
        setNewAngle(m_start + m_span);
    else
        setNewAngle(m_start);
}

// Each call flips the simulation; the argument is not read.
void KDialWidget::setAutoSim(bool)
{
    m_simulate = !m_simulate;
    if (!m_simulate) {
        stopNeedle();
        return;
    }
    if (m_targets.isEmpty())
        queueSimulationTarget();
    moveNeedle();
}

QList<int> KDialWidget::getTags()
{
    return {getActivationTag(), m_tagId};
}

// Expects the order getTags returns, the activation tag and then the value tag. A list of any
// other length is ignored.
void KDialWidget::setTags(QList<int> &tags)
{
    if (tags.size() != 2)
        return;
    setActivationTag(tags.at(0));
    m_tagId = tags.at(1);
}

// Kind 2 asks for the value tag and kind 3 for the activation tag. Other kinds, and a tag of -1,
// give an empty list.
QList<int> KDialWidget::getUsedTagId(int kind)
{
    const int id = kind == 2 ? m_tagId : kind == 3 ? getActivationTag() : -1;
    return id == -1 ? QList<int>() : QList<int>{id};
}

void KDialWidget::showValue(int value)
{
    m_angle = valueToAngle(qBound(m_minimum, value, qMax(m_minimum, m_maximum)));
    if (!KHost::disablePaint())
        QWidget::update();
}

void KDialWidget::update(QObject *, const QString &, const QByteArray &data)
{
    QVariant value;
    // Without a tag system the variant stays invalid and converts to 0, which showValue then
    // clamps to the limits.
    if (TagSystem *tags = tagSystem())
        tags->byteArray2Var(m_tagId, data, value);
    showValue(int(value.toLongLong()));
}

void KDialWidget::bitupdate(QObject *, const QString &, bool value)
{
    showValue(value ? 1 : 0);
}

void KDialWidget::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKDialWidgetData record;
    KControlBaseObject::compileDataExport(pool, &record.common);
    record.tagId = m_tagId;
    record.shape = m_shape;
    record.minimum = m_minimum;
    record.maximum = m_maximum;
    record.currentValue = getCurrentValue();
    record.labelStyle = m_labelStyle;
    // Rounded because a stored portion may come back just under its percent: 0.29 * 100 is
    // slightly less than 29.
    record.knobSize = qRound(m_knobPortion * 100);
    record.labelX = m_labelX;
    record.labelY = m_labelY;
    record.text = m_text.text[0] == -1 ? compiledLabelText(pool) : m_text;
    // The face is painted now, once; the run time only draws the needle over it.
    record.staticImage = pool->getObjId(outputStaticImage());
    record.dragAndClick = m_dragAndClick;
    record.useText = m_useText;
    record.span = m_span;
    record.startAngle = m_start;
    record.decimalShift = m_decimalShift;
    record.removedDigits = m_removedDigits;
    const QByteArray bytes = recordBytes(record);
    stream.stream()->writeRawData(bytes.constData(), bytes.size());
}

armI18nString KDialWidget::compiledLabelText(KCompiledData *pool)
{
    // A dial without a label text still gives its value label the colour
    // it shows in the editor.
    const KColor color = colorTheme() ? currentFontPen().brush().color() : KColor(m_foreground);
    return KTextCompiler::compile(pool, QString(), {m_labelFont, color, color, 4}, defaultColorTheme());
}

void KDialWidget::initWidget(KDataStream &stream)
{
    QByteArray bytes(int(sizeof(armKDialWidgetData)), '\0');
    // A failed read returns -1 and a short one fewer bytes; the buffer shrinks to what really
    // arrived.
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    const armKDialWidgetData record = recordFromBytes<armKDialWidgetData>(bytes);
    // The arc and the decimal shift drive the drawing's loops and texts.
    if (!RecordLimits::isFinite(stream, record.startAngle) || !RecordLimits::isFinite(stream, record.span)
        || !RecordLimits::inRange(stream, record.shape, FullCircle, QuarterLowerLeft)
        || !RecordLimits::inRange(stream, record.labelStyle, Value, NoLabel)
        || !RecordLimits::holdsDecimalShift(stream, record.decimalShift))
        return;
    KCompiledData *pool = KCompiledData::getInstance();
    armKControlBaseObject common = record.common;
    KControlBaseObject::initWidget(pool, &common);
    setTag(record.tagId);
    m_start = adjustAngle(record.startAngle);
    m_minimum = record.minimum;
    m_dragAndClick = record.dragAndClick;
    m_maximum = record.maximum;
    // More than a full turn either way is a full turn.
    m_span = qBound(-360.0, record.span, 360.0);
    // Set directly, because setShape would replace the record's arc and label position with the
    // shape's presets.
    m_shape = record.shape;
    // Needs the start, the span and both limits from above, as it turns the value into an angle
    // with them.
    setCurrentValue(record.currentValue, false);
    m_useText = record.useText;
    m_labelStyle = LabelStyle(record.labelStyle);
    setKnobSizePortion(record.knobSize, false);
    m_labelX = record.labelX;
    m_labelY = record.labelY;
    m_text = record.text;
    m_imageLanguage = -1;
    staticImageIndex = record.staticImage;
    m_decimalShift = record.decimalShift;
    m_removedDigits = record.removedDigits;
}

void KDialWidget::timerEvent(QTimerEvent *event)
{
    // The timer started in the constructor would repeat, so its first event ends it. From now on
    // applyPreset may resize the widget.
    m_settled = true;
    killTimer(event->timerId());
}

bool KDialWidget::isLargeSize(int shape)
{
    return shape == HalfCircle || shape == HalfSquare || shape == HalfCircleLower || shape == HalfSquareLower;
}

bool KDialWidget::isShapeFit() const
{
    return !isLargeSize(m_shape) || width() == height() * 7 / 4;
}

void KDialWidget::setShape(int shape)
{
    struct Preset
    {
        int labelX;
        int labelY;
        double start;
        double span;
    };
    static const Preset presets[] = {
        {50, 75, 240, 240}, {50, 45, 270, 180}, {60, 40, 0, 90},  {50, 75, 240, 240}, {50, 45, 270, 180},
        {50, 55, 90, 180},  {40, 40, 270, 90},  {40, 60, 180, 90}, {60, 60, 90, 90},   {50, 55, 90, 180},
    };
    // The square-framed quarters share the presets of their round twins.
    static const int twins[] = {QuarterCircle, QuarterCircleUpperLeft, QuarterCircleLowerRight,
                                QuarterCircleLowerLeft};
    if (shape < 0 || shape > QuarterLowerLeft) {
        qDebug() << "Unsupported shape:" << shape;
    } else {
        const int presetShape = shape >= QuarterUpperRight ? twins[shape - QuarterUpperRight] : shape;
        const Preset &p = presets[presetShape];
        // applyPreset stores the round twin as the shape, so the real shape has to be written
        // after it.
        applyPreset(presetShape, p.labelX, p.labelY, p.start, p.span);
        m_shape = shape;
    }
    if (m_simulate) {
        stopNeedle();
        // The queued angles belong to the previous arc, so the simulation begins again on the new
        // one.
        m_targets.clear();
        queueSimulationTarget();
        moveNeedle();
    }
}

void KDialWidget::applyPreset(int shape, int labelX, int labelY, double start, double span)
{
    // Has to be read before m_shape changes; it decides below which side of the widget is kept.
    const bool wasHalf = isLargeSize(m_shape);
    m_labelX = labelX;
    m_labelY = labelY;
    m_shape = shape;
    m_start = start;
    m_span = span;
    m_angle = start;
    const QRectF square = boundingRect();
    const int w = int(std::floor(square.width() + 0.5));
    const int h = int(std::floor(square.height() + 0.5));
    QWidget::update();
    if (!m_settled)
        return;
    if (isLargeSize(shape)) {
        if (isShapeFit())
            return;
        // Between two half shapes the width stays: a square of 350 gives 350 by 200. Coming from
        // another shape the height stays: 200 by 200 becomes 350 by 200.
        if (wasHalf)
            resize(w, h / 7 * 4);
        else
            resize(w * 7 / 4, h);
    } else if (shape == FullCircle || shape == FullSquare) {
        resize(w, h);
    } else {
        // Undoes the 1.7 of the quarter's square: a side of 170 divided by 0.85 is 200, and half
        // of that is the widget's 100.
        resize(int(std::floor(w / 0.85 + 0.5)) / 2, int(std::floor(h / 0.85 + 0.5)) / 2);
    }
}

// Half shapes want both ends in the upper half, 90 and 270 included, and QuarterCircle wants them
// within 0 to 90. The start is tested only when it is the part being changed. Shapes that fall to
// the default keep their preset arc.
bool KDialWidget::acceptsArc(double start, double end, bool startChanges) const
{
    end = turnedDown(end);
    auto inGap = [](double a) { return a > 90 && a < 270; };
    switch (m_shape) {
    case FullCircle:
    case FullSquare:
        return true;
    case HalfCircle:
    case HalfSquare:
        return !(startChanges && inGap(start)) && !inGap(end);
    case QuarterCircle:
        return !(startChanges && (start < 0 || start > 90)) && end >= 0 && end <= 90;
    default:
        return false;
    }
}

// Old targets may lie off the new arc, so the queue is emptied, the simulation ends and the needle
// returns to the start.
void KDialWidget::arcChanged()
{
    m_angle = m_start;
    m_targets.clear();
    m_simulate = false;
    QWidget::update();
}

void KDialWidget::setRangeMin(double angle)
{
    // Comes before the check, so even a refused angle halts the needle.
    stopNeedle();
    angle = adjustAngle(angle);
    if (!acceptsArc(angle, angle + m_span, true))
        return;
    m_start = angle;
    arcChanged();
}

void KDialWidget::setMaxRange(double span)
{
    stopNeedle();
    // Wraps a span above 360 instead of clamping it: 400 becomes 40, while initWidget would make
    // it 360.
    span = turnedDown(span);
    if (!acceptsArc(m_start, m_start + span, false))
        return;
    m_span = span;
    arcChanged();
}

void KDialWidget::setUsedSegments(int count)
{
    // The dial holds eight segments.
    m_usedSegments = qBound(1, count, 8);
    QWidget::update();
}

void KDialWidget::spreadSegments()
{
    const qint64 range = qint64(m_maximum) - m_minimum;
    // Each limit is computed from the whole range, so rounding does not add up and neighbours
    // meet: eight segments on 0 to 100 give 0 to 12, 12 to 25, 25 to 37. Segments past the used
    // count keep their limits.
    for (int k = 0; k < m_usedSegments; ++k)
        m_segments[k] = {int(m_minimum + k * range / m_usedSegments), int(m_minimum + (k + 1) * range / m_usedSegments)};
}

QString KDialWidget::getSegmentProperty() const
{
    QStringList numbers;
    for (const SegmentRange &segment : m_segments)
        numbers << QString::number(segment.start) << QString::number(segment.end);
    return numbers.join(QLatin1Char('|'));
}

void KDialWidget::setSegmentProperty(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    // A shorter text sets the segments it names and keeps the others.
    for (int i = 0; i < qMin(parts.size(), 16); ++i) {
        // A part that is not a number becomes 0.
        const int number = parts.at(i).toInt();
        if (i % 2 == 0)
            m_segments[i / 2].start = number;
        else
            m_segments[i / 2].end = number;
    }
    QWidget::update();
}

// Only queues the angle under the pointer; the release starts the needle. If the needle is already
// moving, timerout goes on to this target when it arrives.
void KDialWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_dragAndClick)
        return;
    m_dragged = false;
    setNewAngle(getAngle(event->localPos()));
}

void KDialWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragAndClick || !(event->buttons() & Qt::LeftButton))
        return;
    const QRectF square = boundingRect();
    const QPointF offset = event->localPos() - square.center();
    // Outside the circle the needle stays where the drag last put it.
    if (std::hypot(offset.x(), offset.y()) > square.width() / 2)
        return;
    m_dragged = true;
    stopNeedle();
    m_angle = getAngle(event->localPos());
    QWidget::update();
}

void KDialWidget::mouseReleaseEvent(QMouseEvent *)
{
    if (m_dragAndClick && !m_moving && !m_dragged)
        moveNeedle();
}

// Takes both steps or neither. setMainStep and setSubStep also accept 0, which leaves out that
// kind of tick, and have no upper limit.
bool KDialWidget::setStep(int main, int sub)
{
    if (main < 1 || main > 360 || sub < 0 || sub > 99)
        return false;
    m_mainStep = main;
    m_subStep = sub;
    QWidget::update();
    return true;
}

void KDialWidget::setMainStep(int step)
{
    if (step < 0)
        return;
    m_mainStep = step;
    QWidget::update();
}

void KDialWidget::setSubStep(int step)
{
    if (step < 0)
        return;
    m_subStep = step;
    QWidget::update();
}

QVector<KDialWidget::ScaleTick> KDialWidget::scaleTicks() const
{
    QVector<ScaleTick> ticks;
    const qint64 diff = qint64(m_maximum) - m_minimum;
    if (diff == 0 || (m_mainStep == 0 && m_subStep == 0))
        return ticks;
    // Only multiples of the steps' common divisor can carry a tick; on a
    // wide range both steps grow alike until the ticks fit the arc's pixels.
    const qint64 divisor = m_mainStep == 0 ? m_subStep : m_subStep == 0 ? m_mainStep : std::gcd(m_mainStep, m_subStep);
    const double arcPixels = boundingRect().width() / 2 * qDegreesToRadians(double(qAbs(m_span)));
    const qint64 widening = scalemath::boundedStep(divisor, diff, qMax<qint64>(1, qint64(arcPixels))) / divisor;
    const qint64 main = m_mainStep * widening;
    const qint64 sub = m_subStep * widening;
    // A step of 0 matches nothing, which also keeps the remainder from dividing by zero.
    auto multiple = [](qint64 e, qint64 step) { return step != 0 && e % step == 0; };
    const qint64 stride = divisor * widening;
    const qint64 direction = diff > 0 ? 1 : -1;
    // Runs from the minimum toward the maximum, downward when the limits are reversed, and leaves
    // out the maximum itself. With steps 30 and 20 the stride is 10: 0 is main, 10 gets nothing,
    // 20 is sub, 30 is main, and 60, a multiple of both, is main.
    for (qint64 e = 0; e * direction < diff * direction; e += stride * direction) {
        if (multiple(e, main))
            ticks.append({int(m_minimum + e), ScaleTick::Main});
        else if (multiple(e, sub))
            ticks.append({int(m_minimum + e), ScaleTick::Sub});
    }
    // On a full circle the maximum falls on the minimum's place, so it gets no tick of its own.
    // Elsewhere it always gets one, even off both steps: with 30 and 20 a range of 100 ends in
    // EndSub and one of 95 in EndMark.
    if (m_span != 360) {
        const ScaleTick::Kind end = multiple(diff, main) ? ScaleTick::EndMain
                                    : multiple(diff, sub) ? ScaleTick::EndSub : ScaleTick::EndMark;
        ticks.append({m_maximum, end});
    }
    return ticks;
}

