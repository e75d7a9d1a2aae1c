/*
 * Draws and runs a slider for one tag, built from a QSlider-based child for groove, handle and
 * value text and a second child for the tick marks. Tag values arrive in update, are clamped into
 * m_current and then placed on the handle; operator input runs the other way, from a mouse release
 * or the Apply action through sliderValueChanged into a write command. During a drag or key moves
 * the child's own value may run ahead of m_current. compileDataExport and initWidget store and
 * restore the settings as one fixed record followed by the tick data.
 */
#include "kslider.h"

#include "abstracti18nengine.h"
#include "kactionioaccessparameterhelper.h"
#include "kcompilecheck.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kpanelruntime.h"
#include "kwindowsstyle.h"
#include "recordlimits.h"
#include "scalemath.h"
#include "tagsystem.h"
#include "themepaint.h"

#include <QEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimerEvent>

namespace {

// Stores the value and reports whether it differed, so that setters can skip forwarding and
// repainting. The skip relies on a KSlider member and its child widget starting out with the same
// setting.
template<typename T>
bool assignChanged(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

bool holdsRect(const int geometry[4])
{
    return RecordLimits::holdsGeometry(geometry[0], geometry[1], geometry[2], geometry[3]);
}

QRect rectOf(const int geometry[4])
{
    return QRect(geometry[0], geometry[1], geometry[2], geometry[3]);
}

// Inverse of rectOf. It keeps width and height, not the right and bottom edges: a rect at x 10
// with width 90 is stored as 10 and 90, although its right() is 99.
void storeRect(const QRect &rect, int geometry[4])
{
    geometry[0] = rect.x();
    geometry[1] = rect.y();
    geometry[2] = rect.width();
    geometry[3] = rect.height();
}

} // namespace

SliderWidget::SliderWidget(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    // A child style goes with the widget, after the widget let go of it.
    auto *enlarged = new KWinDowsStyle;
    enlarged->setParent(this);
    setStyle(enlarged);
    resize(90, 60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Pressing and releasing moves the value text between the centre and the handle even if the
    // value stays the same, so both ask for a repaint.
    connect(this, &QSlider::sliderPressed, this, QOverload<>::of(&QWidget::update));
    connect(this, &QSlider::sliderReleased, this, QOverload<>::of(&QWidget::update));
}

// Paints immediately through repaint() instead of queuing an update(). With now false nothing is
// requested, which lets initWidget set many things without a paint for each.
void SliderWidget::changed(bool now)
{
    if (now)
        repaint();
}

void SliderWidget::setUseText(bool on, bool now)
{
    m_useText = on;
    changed(now);
}

void SliderWidget::setTextType(TextTypeEnum type, bool now)
{
    m_textType = type;
    changed(now);
}

void SliderWidget::setDecimalShift(int shift, bool now)
{
    // assignChanged stands first in the condition, so the shift is stored even when now is false;
    // only the repaint is held back.
    if (assignChanged(m_decimalShift, shift) && now)
        update();
}

void SliderWidget::setRemoveDigitAfterDecimal(int digits, bool now)
{
    if (assignChanged(m_removedDigits, digits) && now)
        update();
}

void SliderWidget::setFontPen(const KPen &pen, bool now)
{
    m_fontPen = pen;
    changed(now);
}

void SliderWidget::setHandleBrush(const KBrush &brush, bool now)
{
    m_handleBrush = brush;
    changed(now);
}

void SliderWidget::setGroovePen(const KPen &pen, bool now)
{
    m_groovePen = pen;
    changed(now);
}

QString SliderWidget::text() const
{
    if (!m_useText)
        return QString();
    switch (m_textType) {
    case NumericValue:
        return scalemath::numberText(value(), m_decimalShift, m_removedDigits);
    case PercentValue:
        return scalemath::percentText(value(), minimum(), maximum());
    case TextValue: {
        const int language = AbstractI18NEngine::findCurrentLocaleIndex(const_cast<SliderWidget *>(this));
        // The index picks an element of a fixed array. A language outside 0 to Languages - 1 gives
        // an empty text instead of a read beyond the array.
        if (language < 0 || language >= armI18nString::Languages)
            return QString();
        return KCompiledData::getInstance()->getString(m_compiledText.text[language]);
    }
    }
    return QString();
}

void SliderWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The base goes first because it ends the drag: receivers of dragFinished then find
    // isSliderDown() false and value() final.
    QSlider::mouseReleaseEvent(event);
    emit dragFinished(value());
}

void SliderWidget::paintEvent(QPaintEvent *event)
{
    // The base picture goes down first, then the themed handle covers the one drawn there, and the
    // text comes last so that it stays on top.
    QSlider::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // On the panel the handle reaches down to the widget's bottom.
    if (isPanelRuntime())
        handle.setBottom(handle.top() + height() - 1);
    if (orientation() == Qt::Vertical)
        handle.setRight(handle.right() - 2);
    // Keeps the outline inside the widget. With height 60 and a handle top of 0 on the panel,
    // bottom is 59 and the outline would run along y 60, outside; two less brings it to y 58.
    handle.setBottom(handle.bottom() - 2);
    painter.setPen(Qt::black);
    painter.setBrush(ThemePaint::qtBrush(this, m_handleBrush, handle));
    // Relative radii are percentages of half the side, so a handle 40 pixels wide gets corners
    // with a horizontal radius of 5.
    painter.drawRoundedRect(handle, 25, 25, Qt::RelativeSize);
    if (!m_useText)
        return;
    painter.setPen(ThemePaint::qtTextPen(this, m_fontPen, rect()));
    const QString shown = text();
    const int textWidth = fontMetrics().horizontalAdvance(shown);
    if (isSliderDown()) {
        drawDraggedText(painter, shown, textWidth, handle, groove);
        return;
    }
    if (orientation() == Qt::Horizontal) {
        painter.drawText(rect(), Qt::AlignCenter, shown);
        return;
    }
    // A vertical slider's text reads from top to bottom.
    painter.translate((width() - 1) / 2 - fontMetrics().height() / 2, (height() - 1) / 2 - textWidth / 2);
    // The translation above put the origin where the text starts: with height 201 and a text 40
    // long that is y 80, so the text ends at 120 and is centred on 100. After the turn the letters
    // rise to the right of the baseline, hence the shift left by half the font height.
    painter.rotate(90);
    painter.drawText(0, 0, shown);
}

void SliderWidget::drawDraggedText(QPainter &painter, const QString &shown, int textWidth, const QRect &handle,
                                   const QRect &groove)
{
    // The text rides beside the handle, on the side where it fits.
    if (orientation() == Qt::Horizontal) {
        QRect box(handle.right() + 3, handle.top(), width(), height());
        // Example: with the handle from 170 to 190, the groove ending at 200 and a text 40 wide,
        // the box starts at 193 and would reach 233, so it moves left of the handle to 130.
        if (box.left() + textWidth > groove.right())
            box.moveLeft(handle.left() - textWidth);
        // On a short slider the left side may not fit either. The text then returns to the right
        // of the handle, since a start below 0 would cut off its first characters.
        if (box.left() < 0)
            box.moveLeft(handle.right() + 1);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, shown);
        return;
    }
    // The rotated text runs downward, so it starts one text length above the handle to end at its
    // top. With the handle top at 30 and a length of 40 the start would be -10; with the groove
    // top at 0 that does not fit and the text goes below the handle.
    int start = handle.top() - textWidth;
    if (start < groove.top())
        start = handle.bottom() + 2;
    painter.translate(handle.left(), start);
    painter.rotate(90);
    painter.drawText(0, 0, shown);
}

// The tick pens come from the base getters by qualified name. The overrides here switch on m_part,
// which is declared after m_tick and so is not yet initialised while m_tick is being built.
KSlider::KSlider(QWidget *parent)
    : KControlBaseObject(parent)
    , m_slider(new SliderWidget(this))
    , m_tick(new KTickWidget(KControlBaseObject::linePen(), KControlBaseObject::fontPen(), this))
{
    connect(m_slider, &SliderWidget::dragFinished, this, &KSlider::sliderValueChanged);
    // Must match the initial m_minimum and m_maximum. A record with limits 0 and 100 makes
    // setMaxValue and setMinValue return early, and QSlider itself would start with a maximum of
    // 99.
    m_slider->setRange(0, 100);
    m_slider->setInvertedAppearance(false);
    m_slider->setTickPosition(QSlider::NoTicks);
    // Sends the child's events through eventFilter before the child handles them, which is where
    // operator input can be refused.
    m_slider->installEventFilter(this);
    tagSystem();
}

void KSlider::setTagID(int id)
{
    bindTag(id);
}

void KSlider::setText(const QString &text, bool now)
{
    if (!text.isEmpty() && now)
        m_slider->update();
}

void KSlider::setTextType(SliderWidget::TextTypeEnum type, bool now)
{
    if (assignChanged(m_textType, type))
        m_slider->setTextType(type, now);
}

// Puts the handle on the accepted value, also discarding a position that was moved by keys but not
// applied. This object's signals are blocked meanwhile, so showing a value cannot send a write
// command.
void KSlider::showCurrentValue()
{
    const QSignalBlocker blocker(this);
    m_slider->setValue(int(m_current));
}

void KSlider::setCurrentValue(int value)
{
    if (value == m_current)
        return;
    // The value is clamped, not rejected: with limits 0 and 100, 150 becomes 100 and -5 becomes 0.
    m_current = qMax(qMin(value, m_maximum), m_minimum);
    // While disabled, the new value is remembered but the handle stays where it is; changeEvent
    // catches up when the widget is enabled again.
    if (isEnabled())
        showCurrentValue();
}

void KSlider::setMinValue(int value, bool now)
{
    if (!assignChanged(m_minimum, value))
        return;
    m_tick->setMinValue(value, now);
    m_slider->setMinimum(value);
    // Raising the minimum from 0 to 20 with a current value of 5 moves the current value to 20.
    // This changes the display only; no write to the tag follows.
    if (m_current < m_minimum)
        setCurrentValue(m_minimum);
}

void KSlider::setMaxValue(int value, bool now)
{
    if (!assignChanged(m_maximum, value))
        return;
    m_tick->setMaxValue(value, now);
    m_slider->setMaximum(value);
    if (m_current > m_maximum)
        setCurrentValue(m_maximum);
}

void KSlider::setMainTickInterval(int interval, bool now)
{
    // A negative interval is dropped before anything is stored, so the previous interval stays in
    // force here and in the tick widget.
    if (interval >= 0 && assignChanged(m_mainInterval, interval))
        m_tick->setMainTickInterval(interval, now);
}

void KSlider::setMinorTickInterval(int interval, bool now)
{
    if (interval >= 0 && assignChanged(m_minorInterval, interval))
        m_tick->setMinorTickInterval(interval, now);
}

void KSlider::setUseTick(bool on, bool now)
{
    if (assignChanged(m_useTick, on))
        m_tick->setUseTick(on, now);
}

void KSlider::setUseTickText(bool on, bool now)
{
    if (assignChanged(m_useTickText, on))
        m_tick->setUseTickText(on, now);
}

void KSlider::setUseText(bool on, bool now)
{
    if (assignChanged(m_useText, on))
        m_slider->setUseText(on, now);
}

void KSlider::setTickPosition(KTickWidget::TickPositionEnum position, bool now)
{
    if (assignChanged(m_tickPosition, position))
        m_tick->setTickPosition(position, now);
}

void KSlider::setTickTextPosition(KTickWidget::TickTextPositionEnum position, bool now)
{
    if (assignChanged(m_tickTextPosition, position))
        m_tick->setTickTextPosition(position, now);
}

void KSlider::setDecimalShift(int shift, bool now)
{
    if (!assignChanged(m_decimalShift, shift))
        return;
    m_slider->setDecimalShift(shift, now);
    m_tick->setDecimalShift(shift, now);
}

void KSlider::setRemoveDigitAfterDecimal(int digits, bool now)
{
    if (!assignChanged(m_removedDigits, digits))
        return;
    m_slider->setRemoveDigitAfterDecimal(digits, now);
    m_tick->setRemoveDigitAfterDecimal(digits, now);
}

// The direction decides both the orientation and the end at which the maximum lies. QSlider places
// the maximum at the right or at the top, so Leftward and Downward need the inverted appearance.
void KSlider::setSliderDirection(KTickWidget::SliderDirection direction, bool now)
{
    if (!assignChanged(m_direction, direction))
        return;
    const bool vertical = direction == KTickWidget::Upward || direction == KTickWidget::Downward;
    // m_direction already holds the new direction here, and setSliderOrientation reads it to
    // choose the inversion. Going from Rightward to Leftward keeps the orientation, so that call
    // returns early and the inversion is set below.
    setSliderOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    m_tick->setSlideDirection(direction, now);
    m_slider->setInvertedAppearance(direction == KTickWidget::Leftward || direction == KTickWidget::Downward);
}

void KSlider::setSliderOrientation(Qt::Orientation orientation)
{
    if (!assignChanged(m_orientation, orientation))
        return;
    m_slider->setOrientation(orientation);
    m_slider->setInvertedAppearance(m_direction != KTickWidget::Rightward && m_direction != KTickWidget::Upward);
    m_tick->setSliderOrientation(orientation, true);
    update();
}

void KSlider::setSimulate(bool)
{
    m_simulate = !m_simulate;
    checkSimulationTimer();
    update();
}

// Brings the timer in line with m_simulate and can be called repeatedly: a timer is started only
// while none is held, so a later show event does not add a second one. An id of 0 means no timer.
void KSlider::checkSimulationTimer()
{
    if (m_simulate && !m_simulationTimer)
        m_simulationTimer = startTimer(20);
    else if (!m_simulate && m_simulationTimer) {
        killTimer(m_simulationTimer);
        m_simulationTimer = 0;
    }
}

void KSlider::simulationStep()
{
    // One hundredth of the range, but at least 1: a range of 0 to 1000 gives 10, and 0 to 50 would
    // give 0 without the qMax. The subtraction is done in 64 bits because the span of two ints can
    // exceed an int.
    const int step = qMax(1, int((qint64(m_maximum) - m_minimum) / 100));
    if (m_simulationRising) {
        // The last step is cut to the limit: from 995 with step 10 and maximum 1000 the value
        // becomes 1000. The next tick finds the limit reached and only turns the direction around.
        if (m_current < m_maximum)
            setCurrentValue(int(qMin<qint64>(m_current + step, m_maximum)));
        else
            m_simulationRising = false;
    } else {
        if (m_current > m_minimum)
            setCurrentValue(int(qMax<qint64>(m_current - step, m_minimum)));
        else
            m_simulationRising = true;
    }
}

KBrush KSlider::fillBrush() const
{
    switch (m_part) {
    case Exterior:
        return KControlBaseObject::fillBrush();
    case Slider:
        return m_slider->handleBrush();
    case Tick:
        break;
    }
    return KBrush();
}

// Routed by m_part like the other theme setters. The tick part has no brush, so a brush set while
// it is selected is ignored and fillBrush returns a default one.
void KSlider::setFillBrush(const KBrush &brush)
{
    if (m_part == Exterior)
        KControlBaseObject::setFillBrush(brush);
    else if (m_part == Slider)
        m_slider->setHandleBrush(brush, true);
}

KPen KSlider::linePen() const
{
    switch (m_part) {
    case Exterior:
        return KControlBaseObject::linePen();
    case Tick:
        return m_tick->linePen();
    case Slider:
        return m_slider->groovePen();
    }
    return KPen();
}

void KSlider::setLinePen(const KPen &pen)
{
    if (m_part == Exterior)
        KControlBaseObject::setLinePen(pen);
    else if (m_part == Tick)
        m_tick->setLinePen(pen, true);
    else if (m_part == Slider)
        m_slider->setGroovePen(pen, true);
}

KPen KSlider::fontPen() const
{
    switch (m_part) {
    case Exterior:
        return KControlBaseObject::fontPen();
    case Tick:
        return m_tick->fontPen();
    case Slider:
        return m_slider->fontPen();
    }
    return KPen();
}

void KSlider::setFontPen(const KPen &pen)
{
    if (m_part == Exterior) {
        KControlBaseObject::setFontPen(pen);
        // The outer font also replaces the font of the slider text, so a separate slider font has
        // to be set after this one.
        m_slider->setFontPen(pen, true);
    } else if (m_part == Tick) {
        m_tick->setFontPen(pen, true);
    } else if (m_part == Slider) {
        m_slider->setFontPen(pen, true);
    }
}

bool KSlider::runCompile(QStringList &errors, QStringList &)
{
    return KCompileCheck::checkPanelSize(tr("Slider"), errors, QSize(480, 272));
}

// The activation tag comes first and the value tag second; setTags reads the same order back and
// ignores a list of any other length.
QList<int> KSlider::getTags()
{
    return {getActivationTag(), m_tagId};
}

void KSlider::setTags(QList<int> &tags)
{
    if (tags.size() != 2)
        return;
    setActivationTag(tags.at(0));
    m_tagId = tags.at(1);
}

QList<int> KSlider::getUsedTagId(int kind)
{
    // Kind 2 asks for the value tag and kind 3 for the activation tag. Other kinds, like an id of
    // -1, give an empty list.
    const int id = kind == 2 ? m_tagId : kind == 3 ? getActivationTag() : -1;
    return id == -1 ? QList<int>() : QList<int>{id};
}

void KSlider::update(QObject *, const QString &, const QByteArray &data)
{
    QVariant value;
    if (TagSystem *tags = tagSystem())
        tags->byteArray2Var(m_tagId, data, value);
    // The operator's drag wins over values that arrive meanwhile.
    if (!m_slider->isSliderDown())
        setCurrentValue(int(value.toLongLong()));
}

void KSlider::sliderValueChanged(int value)
{
    if (value == m_current)
        return;
    // Stored before the write goes out, so the same value coming back from the tag finds nothing
    // to change in setCurrentValue.
    m_current = value;
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    // Without a link for the tag, or with no bytes after the conversion, no command is sent;
    // m_current keeps the operator's value in both cases.
    const int linkId = tags->getCommunicatorID(m_tagId);
    if (linkId == -1)
        return;
    // The tag's own type decides the bytes: a float tag gets float bytes,
    // a 64-bit tag eight bytes.
    QByteArray bytes;
    tags->var2ByteArray(m_tagId, QVariant(value), bytes);
    if (bytes.isEmpty())
        return;
    emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(&m_command, bytes, linkId));
}

void KSlider::focusOut()
{
    showCurrentValue();
}

// Arrow keys move only the child's handle; the tag is written on Apply, and focusOut undoes moves
// that were not applied. On a Downward slider Down adds one single step, Up takes one away, and
// Left and Right do nothing.
void KSlider::doNavigationAction(NavigationAction action)
{
    if (action == Apply) {
        sliderValueChanged(m_slider->value());
        return;
    }
    // +1 for the key that moves toward the maximum on this direction.
    int towardMaximum = 0;
    switch (m_direction) {
    case KTickWidget::Rightward:
        towardMaximum = action == Right ? 1 : action == Left ? -1 : 0;
        break;
    case KTickWidget::Leftward:
        towardMaximum = action == Left ? 1 : action == Right ? -1 : 0;
        break;
    case KTickWidget::Upward:
        towardMaximum = action == Up ? 1 : action == Down ? -1 : 0;
        break;
    case KTickWidget::Downward:
        towardMaximum = action == Down ? 1 : action == Up ? -1 : 0;
        break;
    }
    if (towardMaximum != 0)
        m_slider->setValue(m_slider->value() + towardMaximum * m_slider->singleStep());
}

bool KSlider::eventFilter(QObject *watched, QEvent *event)
{
    // Only input events are gated; all later event types pass.
    if (watched != m_slider || event->type() > QEvent::Wheel)
        return KControlBaseObject::eventFilter(watched, event);
    // A result of true makes Qt drop the event, so the slider child does not see a refused press
    // and starts no drag.
    return refusesOperatorInput(event);
}

void KSlider::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_simulationTimer)
        simulationStep();
    else
        KControlBaseObject::timerEvent(event);
}

void KSlider::showEvent(QShowEvent *event)
{
    checkSimulationTimer();
    KControlBaseObject::showEvent(event);
}

void KSlider::hideEvent(QHideEvent *event)
{
    checkSimulationTimer();
    KControlBaseObject::hideEvent(event);
}

void KSlider::changeEvent(QEvent *event)
{
    // The base handles the change first; a slider that has become enabled then shows the value
    // that arrived while it was disabled.
    KControlBaseObject::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && isEnabled())
        showCurrentValue();
}

void KSlider::paintEvent(QPaintEvent *)
{
    // Blink timers wait for the first paint after initWidget has loaded a record, and the flag
    // keeps later paints from starting them again.
    if (m_firstPaintPending) {
        startBlinkTimers();
        m_firstPaintPending = false;
    }
    setAutoFillBackground(false);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area(0, 0, width() - 1, height() - 1);
    painter.setBrush(ThemePaint::qtBrush(this, currentFillBrush(), rect()));
    const QPen pen = ThemePaint::qtPen(this, currentLinePen(), rect());
    // Width 0 is taken as no outline. Qt would draw such a pen as a line one pixel wide, so this
    // case fills the area without drawing a border.
    if (pen.width() != 0) {
        painter.setPen(pen);
        painter.drawRect(area);
    } else {
        painter.fillRect(area, painter.brush());
    }
}

// Runs during export; a loaded widget takes its geometry from the record instead. Example: a
// horizontal slider 61 high with ticks gets 30 for the slider and 31 for the ticks. In position A
// the slider starts at 31 and the ticks at 0, otherwise at 0 and 30. Without ticks the slider
// takes all 61.
void KSlider::layoutParts()
{
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int across = horizontal ? height() : width();
    const int sliderPart = m_useTick ? across / 2 : across;
    const int tickPart = across - sliderPart;
    // Position A puts the ticks before the slider (above or left of it).
    const int sliderStart = m_useTick && m_tickPosition == KTickWidget::PositionA ? tickPart : 0;
    const int tickStart = sliderStart == 0 ? sliderPart : 0;
    if (horizontal) {
        m_slider->setGeometry(0, sliderStart, width(), sliderPart);
        m_tick->setGeometry(0, tickStart, width(), tickPart);
    } else {
        m_slider->setGeometry(sliderStart, 0, sliderPart, height());
        m_tick->setGeometry(tickStart, 0, tickPart, height());
    }
}

void KSlider::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKSliderData record;
    {
        // The common part holds the widget's own look, whichever part the
        // theme setters are routed to now.
        const QScopedValueRollback<SliderPart> exterior(m_part, Exterior);
        KControlBaseObject::compileDataExport(pool, &record.common);
    }
    record.tagId = m_tagId;
    record.textType = m_textType;
    record.maximum = m_maximum;
    record.minimum = m_minimum;
    record.mainTickInterval = m_mainInterval;
    record.minorTickInterval = m_minorInterval;
    record.tickTextPosition = m_tickTextPosition;
    record.tickPosition = m_tickPosition;
    record.direction = m_direction;
    record.tickLinePen = pool->getObjId(m_tick->linePen());
    record.tickFontPen = pool->getObjId(m_tick->fontPen());
    record.sliderFontPen = pool->getObjId(m_slider->fontPen());
    record.groovePen = pool->getObjId(m_slider->groovePen());
    record.handleBrush = pool->getObjId(m_slider->handleBrush());
    record.text = m_slider->compiledText();
    record.useTick = m_useTick;
    record.useTickText = m_useTickText;
    record.useText = m_useText;
    record.decimalShift = m_decimalShift;
    record.removedDigits = m_removedDigits;
    // Must come before the two rectangles are stored, since they are read from the child widgets.
    layoutParts();
    storeRect(m_slider->geometry(), record.sliderGeometry);
    storeRect(m_tick->geometry(), record.tickGeometry);
    const QByteArray bytes = recordBytes(record);
    stream.stream()->writeRawData(bytes.constData(), bytes.size());
    // The tick data follows the fixed record in the stream, and initWidget reads the two in the
    // same order.
    m_tick->saveDrawTickData();
    m_tick->writeTickData(stream);
}

void KSlider::initWidget(KDataStream &stream)
{
    QByteArray bytes(int(sizeof(armKSliderData)), '\0');
    // A short read shrinks the buffer to the bytes that arrived, and a failed read, reported as
    // -1, leaves it empty.
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    const armKSliderData record = recordFromBytes<armKSliderData>(bytes);
    // All checks run before the first setter, so a refused record leaves the widget's settings as
    // they were. They also guard the enum casts further down; a text type of 3, for example, ends
    // the load here.
    if (!RecordLimits::inRange(stream, record.textType, SliderWidget::NumericValue, SliderWidget::TextValue)
        || !RecordLimits::inRange(stream, record.tickPosition, KTickWidget::PositionA, KTickWidget::PositionB)
        || !RecordLimits::inRange(stream, record.tickTextPosition, KTickWidget::In, KTickWidget::Out)
        || !RecordLimits::inRange(stream, record.direction, KTickWidget::Rightward, KTickWidget::Downward)
        || !RecordLimits::holdsDecimalShift(stream, record.decimalShift)
        || !RecordLimits::check(stream, holdsRect(record.sliderGeometry) && holdsRect(record.tickGeometry)))
        return;
    KCompiledData *pool = KCompiledData::getInstance();
    armKControlBaseObject common = record.common;
    KControlBaseObject::initWidget(pool, &common);
    setTagID(record.tagId);
    setTextType(SliderWidget::TextTypeEnum(record.textType), false);
    setMaxValue(record.maximum, false);
    setMinValue(record.minimum, false);
    setMainTickInterval(record.mainTickInterval, false);
    setMinorTickInterval(record.minorTickInterval, false);
    setUseTick(record.useTick, false);
    setUseTickText(record.useTickText, false);
    setUseText(record.useText, false);
    setDecimalShift(record.decimalShift, false);
    setRemoveDigitAfterDecimal(record.removedDigits, false);
    m_slider->setCompiledText(record.text);
    setTickPosition(KTickWidget::TickPositionEnum(record.tickPosition), false);
    setTickTextPosition(KTickWidget::TickTextPositionEnum(record.tickTextPosition), false);
    setSliderDirection(KTickWidget::SliderDirection(record.direction), false);
    m_tick->setLinePen(pool->getKPen(record.tickLinePen), false);
    m_tick->setFontPen(pool->getKPen(record.tickFontPen), false);
    m_slider->setFontPen(pool->getKPen(record.sliderFontPen), false);
    m_slider->setGroovePen(pool->getKPen(record.groovePen), false);
    m_slider->setHandleBrush(pool->getKBrush(record.handleBrush), false);
    m_firstPaintPending = true;
    // Set directly from the record, so the parts get the places worked out at export without
    // another layout pass.
    m_slider->setGeometry(rectOf(record.sliderGeometry));
    m_tick->setGeometry(rectOf(record.tickGeometry));
    m_tick->readTickData(stream);
}
