/*
 * Drives a text widget whose state is chosen by a tag value and whose text stands still or
 * scrolls. Compiled records come in through initWidget() and leave through compileDataExport() in
 * the same order. At run time update() decodes the tag, takeValue() maps it to a state and
 * updateTimer() sets the tick interval and step. Each tick moves m_offset and shifts the pixels,
 * and paintEvent() draws the text from that same offset. Texts, fonts and colours are ids into the
 * shared KCompiledData pool, and m_edits overrides them per state.
 */
#include "kmarqueetext.h"

#include "abstracti18nengine.h"
#include "kalarmtextsource.h"
#include "kcompileddata.h"
#include "kgraphicsrecords.h"
#include "khost.h"
#include "kmarqueelogic.h"
#include "kpanelruntime.h"
#include "ktextcompiler.h"
#include "kthemedbackground.h"
#include "recordlimits.h"
#include "tagsystem.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimerEvent>

using KMarqueeLogic::MaxStates;

KMarqueeText::KMarqueeText(QWidget *parent)
    : KControlMultiStateBaseObject(parent, MaxStates)
{
    // Stands in as the vertical scroll period until drawScrolling() measures the real text.
    m_textExtent = fontMetrics().height();
}

KMarqueeText::~KMarqueeText()
{
    stopTimers();
}

// Timers come first, so the step already fits the new settings when the repaint arrives.
void KMarqueeText::refresh()
{
    updateTimer();
    QWidget::update();
}

void KMarqueeText::initWidget(KDataStream &stream)
{
    armKMarqueeTextHead head;
    KGraphicsRecords::readRaw(stream, head);
    // All enumerated fields are checked before any member is set, so a rejected head leaves the
    // widget's settings as they were.
    if (!RecordLimits::inRange(stream, head.style, Static, Alarm)
        || !RecordLimits::inRange(stream, head.direction, DirectionA, DirectionB)
        || !RecordLimits::inRange(stream, head.alignment, AlignCenter, AlignRight)
        || !RecordLimits::inRange(stream, head.mappingType, KMultiStateControlEnums::Numeric,
                                  KMultiStateControlEnums::Bitwise))
        return;
    setTagID(head.tagId);
    m_style = MarqueeStyle(head.style);
    m_direction = MarqueeDirection(head.direction);
    // No repaint here: refresh() would read m_texts while it still holds the previous load.
    setAlignment(TextAlignment(head.alignment), false);
    m_speed = head.speed;
    // A damaged count must not make the reader run off the state tables.
    m_statesUsed = qBound(0, head.statesUsed, MaxStates);
    m_orientation = head.orientation == Qt::Vertical ? Qt::Vertical : Qt::Horizontal;
    m_mappingType = KMultiStateControlEnums::StateMappingType(head.mappingType);

    KCompiledData *pool = KCompiledData::getInstance();
    KControlMultiStateBaseObject::initWidget(pool, &head.base);

    m_texts.clear();
    m_mappingValues.clear();
    for (int i = 0; i < m_statesUsed; ++i) {
        armKMarqueeTextState record;
        KGraphicsRecords::readRaw(stream, record);
        m_mappingValues.append(QString::number(record.mappingValue));
        m_texts.append(record.text);
        KTMData &look = stateData(i);
        // Resets the slot first, so nothing from an earlier load remains under the values read
        // from the record.
        look = KTMData(i);
        record.look.getData(pool, look);
    }
    // The index is checked against the table size, not m_statesUsed; a state at or past the used
    // ones is painted as the null state.
    if (head.theme.currentState >= 0 && head.theme.currentState < MaxStates)
        setCurrentControlState(head.theme.currentState);
    // Makes the next paint start the blink timers, and lets updateTimer() compute a step even when
    // no timer runs.
    m_firstPaint = true;
    KGraphicsRecords::readMouseTransparency(stream, this);
    mappingValues();
}

// Writes the head, one record per used state, then the mouse transparency, which is the order
// initWidget() reads. A state with a source text is compiled anew; any other keeps its loaded
// text. Edits are applied last so that they win over both. A mapping value that is missing or not
// a number is written as 0.
void KMarqueeText::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKMarqueeTextHead head;
    head.tagId = m_tagId;
    head.style = m_style;
    head.direction = m_direction;
    head.alignment = m_alignment;
    head.speed = m_speed;
    head.statesUsed = m_statesUsed;
    head.orientation = m_orientation;
    head.mappingType = m_mappingType;
    head.theme.currentState = currentControlState();
    head.theme.numberOfStates = m_statesUsed;
    KControlMultiStateBaseObject::compileDataExport(pool, &head.base);
    KGraphicsRecords::writeRaw(stream, head);

    const QStringList values = mappingValues();
    for (int i = 0; i < m_statesUsed; ++i) {
        armKMarqueeTextState record;
        record.mappingValue = values.value(i).toInt();
        record.text = i < m_sourceTexts.size() ? compiledText(pool, i) : m_texts.value(i);
        m_edits.value(i).applyTo(record.text, pool);
        record.look.setData(pool, stateData(i));
        KGraphicsRecords::writeRaw(stream, record);
    }
    KGraphicsRecords::writeMouseTransparency(stream, this);
}

void KMarqueeText::setStateTexts(const QStringList &texts)
{
    m_sourceTexts = texts.mid(0, MaxStates);
    // Even an empty list leaves one state, so the exported record holds at least one state entry.
    m_statesUsed = qMax(1, m_sourceTexts.size());
}

// Needs state to be below m_sourceTexts.size(). The widget's font serves every state here; a font
// set for one state is added afterwards from m_edits.
armI18nString KMarqueeText::compiledText(KCompiledData *pool, int state)
{
    const KTextCompiler::Look look{font(), fontPen(state).brush().color(), fontPenBlink(state).brush().color(),
                                   4};
    return KTextCompiler::compile(pool, m_sourceTexts.at(state), look, defaultColorTheme());
}

// ---- value observer -------------------------------------------------------

TagSystem *KMarqueeText::projectTags()
{
    // Without a project there is no tag database to ask.
    const QString project = getProject_ptr();
    return project.isEmpty() ? nullptr : TagSystem::instance(project);
}

void KMarqueeText::update(QObject *, const QString &, const QByteArray &data)
{
    TagSystem *tags = projectTags();
    if (!tags)
        return;
    QVariant value;
    tags->byteArray2Var(m_tagId, data, value);
    takeValue(value.toLongLong());
}

// A bit needs no mapping table: false selects state 0 and true selects state 1.
void KMarqueeText::bitupdate(QObject *, const QString &, bool value)
{
    if (currentControlState() != int(value))
        slotValueChanged(int(value));
}

void KMarqueeText::setTags(QList<int> &tags)
{
    if (tags.size() != 2)
        return;
    setActivationTag(tags.at(0));
    m_tagId = tags.at(1);
}

bool KMarqueeText::isReadonce()
{
    TagSystem *tags = projectTags();
    return tags && tags->isReadOnce(m_tagId);
}

bool KMarqueeText::isBitType()
{
    TagSystem *tags = projectTags();
    return tags && tags->isBitType(m_tagId);
}

// The timers are updated even if the state stays the same, because in bitwise mode the set of
// active states, and with it the text length, can change while its first state does not.
void KMarqueeText::takeValue(qint64 value)
{
    slotValueChanged(stateUpdateWithStateMapping(value));
    updateTimer();
}

void KMarqueeText::slotValueChanged(int state)
{
    if (state == currentControlState())
        return;
    // The state is stored before the signal goes out, so receivers that ask for the current state
    // get the new one.
    setCurrentControlState(state);
    emit statusChanged(state);
}

// An id of -1 keeps the present tag but still looks up its command again. If the lookup fails, the
// previous m_command stays; its data type decides the width used by numericState() and
// commandBuffer().
void KMarqueeText::setTagID(int id)
{
    if (id != -1)
        m_tagId = id;
    TagSystem *tags = projectTags();
    if (!tags || m_tagId == -1)
        return;
    bool ok = false;
    const CommunicatorCommand found = tags->getCommunicatorCommandByIndex(m_tagId, ok);
    if (ok)
        m_command = found;
}

// ---- states and texts -----------------------------------------------------

QByteArray KMarqueeText::commandBuffer(int x) const
{
    return KMarqueeLogic::commandBuffer(x, m_command.dataType);
}

// Returns m_statesUsed, one past the last state, when nothing matches, and paintEvent() takes that
// as the null state. With numeric values 0, 5 and 9, a value of 5 gives state 1 and 7 gives 3.
// With bit numbers 0, 1 and 2, a value of 6 makes states 1 and 2 active and returns 1. Only the
// bitwise branch touches m_activeStates.
int KMarqueeText::stateUpdateWithStateMapping(qint64 value)
{
    const QStringList values = mappingValues();
    switch (m_mappingType) {
    case KMultiStateControlEnums::Numeric:
        return KMarqueeLogic::numericState(value, values, m_statesUsed, m_command.dataType);
    case KMultiStateControlEnums::Bitwise:
        m_activeStates = KMarqueeLogic::bitwiseStates(value, values, m_statesUsed);
        return m_activeStates.isEmpty() ? m_statesUsed : m_activeStates.first();
    }
    return m_statesUsed;
}

// Pads the stored list with "0" up to m_statesUsed, so calling it can change the member. Surplus
// values are kept.
QStringList KMarqueeText::mappingValues()
{
    while (m_mappingValues.size() < m_statesUsed)
        m_mappingValues.append(QStringLiteral("0"));
    return m_mappingValues;
}

// The index goes straight into the per-language arrays of armI18nString, so anything outside them
// becomes -1 and callers must test for it.
int KMarqueeText::language() const
{
    const int index = AbstractI18NEngine::findCurrentLocaleIndex(const_cast<KMarqueeText *>(this));
    return index >= 0 && index < armI18nString::Languages ? index : -1;
}

// Demands a loaded text as well as a used state, which makes the result fit for m_texts.at().
// Callers treat a negative result as no state.
int KMarqueeText::validState(int state) const
{
    if (state < 0)
        state = currentControlState();
    return state < m_statesUsed && state < m_texts.size() ? state : -1;
}

QString KMarqueeText::getText(int state) const
{
    state = validState(state);
    const int lang = language();
    if (state < 0 || lang < 0)
        return QString();
    const KCompiledData *pool = KCompiledData::getInstance();
    const auto textOf = [&](int s) { return pool->getString(m_texts.at(s).text[lang]); };
    // With active bitwise states the requested state only has to be valid; the result is the
    // joined text of all active ones.
    if (m_mappingType != KMultiStateControlEnums::Bitwise || m_activeStates.isEmpty())
        return textOf(state);
    QStringList parts;
    for (int active : m_activeStates) {
        if (active < m_texts.size())
            parts.append(textOf(active));
    }
    // Four spaces part the texts and eight close the line, so the end of one copy does not run
    // into the start of the next when scrolling. Active texts "B" and "C" give "B", four spaces,
    // "C", eight spaces.
    return parts.join(QStringLiteral("    ")) + QStringLiteral("        ");
}

// Stores a pool id for the current language only. On export it counts just for a state without a
// source text, since compiledText() replaces the whole entry otherwise.
void KMarqueeText::setText(const QString &text, int state)
{
    state = validState(state);
    const int lang = language();
    if (state < 0 || lang < 0)
        return;
    m_texts[state].text[lang] = KCompiledData::getInstance()->getObjId(text);
    update();
}

// The alarm style ignores the state argument. Without an alarm source the text is null, which also
// keeps the simulation timer from starting.
QString KMarqueeText::shownText(int state) const
{
    if (m_style != Alarm)
        return getText(state);
    const KAlarmTextSource *alarms = KAlarmTextSource::instance();
    return alarms ? alarms->getTriggeredAlarmString() : QString();
}

// Unlike validState() this does not look at m_texts, so a state can be edited before any text has
// been loaded.
int KMarqueeText::usedState(int state) const
{
    if (state < 0)
        state = currentControlState();
    return state >= 0 && state < m_statesUsed ? state : -1;
}

// Creates the entry on first use. The repaint is requested before the caller writes through the
// pointer, which works because QWidget::update() only schedules the paint for later.
StateTextEdit *KMarqueeText::edited(int state)
{
    state = usedState(state);
    if (state < 0)
        return nullptr;
    update();
    return &m_edits[state];
}

KColor KMarqueeText::fontColor(int state)
{
    return KColor(textColor(state, false));
}

KColor KMarqueeText::bkfontColor(int state)
{
    return KColor(textColor(state, true));
}

void KMarqueeText::setFontColor(KColor &color, int state)
{
    if (StateTextEdit *edit = edited(state))
        edit->color = StateTextEdit::themeColor(color, defaultColorTheme());
}

void KMarqueeText::setBKFontColor(KColor &color, int state)
{
    if (StateTextEdit *edit = edited(state))
        edit->background = StateTextEdit::themeColor(color, defaultColorTheme());
}

void KMarqueeText::setStateFont(QFont &font, int state)
{
    if (StateTextEdit *edit = edited(state))
        edit->font = font;
}

QFont KMarqueeText::stateFont(int state)
{
    return shownFont(state);
}

QColor KMarqueeText::textColor(int state, bool alternate) const
{
    // edited() stores nothing under -1, so an unused state finds no entry and gets a default edit.
    const StateTextEdit edit = m_edits.value(usedState(state));
    if (const std::optional<QColor> own = alternate ? edit.background : edit.color)
        return *own;
    state = validState(state);
    const int lang = language();
    if (state < 0 || lang < 0)
        return QColor();
    const armI18nString &text = m_texts.at(state);
    return KCompiledData::getInstance()->getQColor(alternate ? text.backgroundColor[lang] : text.color[lang]);
}

QColor KMarqueeText::currentFontColor() const
{
    return textColor(-1, isFontBlinking(currentControlState()));
}

QFont KMarqueeText::shownFont(int state) const
{
    const StateTextEdit edit = m_edits.value(usedState(state));
    if (edit.font)
        return *edit.font;
    state = validState(state);
    const int lang = language();
    if (state < 0 || lang < 0)
        return QFont();
    return KCompiledData::getInstance()->getQFont(m_texts.at(state).font[lang]);
}

// Returns false and appends a warning when the bitwise table is too large for the tag; the error
// list is left alone. Without a project the type passed on is -1.
bool KMarqueeText::runCompile(QStringList &, QStringList &warnings)
{
    TagSystem *tags = projectTags();
    const int type = tags ? tags->getDataTypeByID(m_tagId) : -1;
    if (!KMarqueeLogic::tooManyBitwiseStates(type, m_statesUsed,
                                             m_mappingType == KMultiStateControlEnums::Bitwise))
        return true;
    warnings.append(tr("Tag type %1 but there are %2 states for Bitwise")
                        .arg(QLatin1String(KMarqueeLogic::tagBits(type).name))
                        .arg(m_statesUsed));
    return false;
}

// ---- settings ---------------------------------------------------------------

void KMarqueeText::setMarqueeStyle(MarqueeStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    refresh();
}

void KMarqueeText::setMarqueeDirection(MarqueeDirection direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    refresh();
}

void KMarqueeText::setAlignment(TextAlignment alignment, bool repaint)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    // The flags are Qt alignment bits: 0x80 centres vertically, and 1, 2 or 4 adds left, right or
    // horizontal centre. The member starts as 0x84, matching AlignCenter, so the early return
    // above cannot leave the two out of step.
    switch (alignment) {
    case AlignLeft: m_alignmentFlags = 0x81; break;
    case AlignRight: m_alignmentFlags = 0x82; break;
    case AlignCenter: m_alignmentFlags = 0x84; break;
    }
    if (repaint)
        refresh();
}

void KMarqueeText::setSpeed(double seconds)
{
    if (seconds == m_speed)
        return;
    m_speed = seconds;
    refresh();
}

void KMarqueeText::setSimulate(bool)
{
    m_simulate = !m_simulate;
    if (!m_simulate)
        m_simulationTimer.stop();
    refresh();
}

void KMarqueeText::setTextOrientation(Qt::Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    refresh();
}

// ---- scrolling ------------------------------------------------------------

int KMarqueeText::timerInterval() const
{
    return KMarqueeLogic::timerInterval(m_speed);
}

int KMarqueeText::textWidth(const QString &text) const
{
    return fontMetrics().horizontalAdvance(text);
}

void KMarqueeText::stopTimers()
{
    m_scrollTimer.stop();
    m_simulationTimer.stop();
}

// Restarts the timers from scratch, so it can be called after any change. Panel scrolling and
// simulation are decided separately.
void KMarqueeText::updateTimer()
{
    stopTimers();
    const int interval = timerInterval();
    const QString text = shownText();
    if (isPanelRuntime()) {
        // The alarm style ticks even with no text, so that a later tick can pick up alarms raised
        // in the meantime.
        if ((m_style == Marquee && !text.isEmpty()) || m_style == Alarm)
            m_scrollTimer.start(interval, this);
    }
    if (m_simulate && !text.isNull())
        m_simulationTimer.start(interval, this);
    // Must follow the starts above, as it asks whether a timer is active; otherwise the old step
    // stays. A horizontal text 120 pixels wide with 20 characters gives a step of about 6.
    if (m_scrollTimer.isActive() || m_simulationTimer.isActive() || m_firstPaint) {
        const int extent = m_orientation == Qt::Horizontal ? textWidth(text) : m_textExtent;
        m_step = KMarqueeLogic::scrollStep(extent, text.size());
    }
}

void KMarqueeText::timerEvent(QTimerEvent *event)
{
    // The base class can have timers on the same object, so foreign ids are handed on to it.
    if (event->timerId() != m_scrollTimer.timerId() && event->timerId() != m_simulationTimer.timerId()) {
        KControlMultiStateBaseObject::timerEvent(event);
        return;
    }
    // While painting is disabled the tick is dropped and the offset stands still.
    if (!KHost::disablePaint())
        scrollTick();
}

void KMarqueeText::scrollTick()
{
    const QString text = shownText();
    const bool horizontal = m_orientation == Qt::Horizontal;
    m_offset = KMarqueeLogic::nextOffset(m_offset, m_step, horizontal ? textWidth(text) : m_textExtent);
    // DirectionA moves the text right or up, DirectionB left or down. The signs must agree with
    // the start positions in drawScrolling(), or the shifted pixels and the newly painted ones
    // would not meet.
    const int forward = m_direction == DirectionA ? m_step : -m_step;
    if (horizontal)
        scroll(forward, 0);
    else
        scroll(0, -forward);
    // The alarm list can change between ticks, so the step is computed again and the whole widget
    // repainted.
    if (m_style == Alarm && !text.isEmpty())
        refresh();
}

void KMarqueeText::showEvent(QShowEvent *event)
{
    updateTimer();
    KControlMultiStateBaseObject::showEvent(event);
}

// Ends the ticking on hide; showEvent() starts it again with a step for the text shown by then.
void KMarqueeText::hideEvent(QHideEvent *event)
{
    stopTimers();
    KControlMultiStateBaseObject::hideEvent(event);
}

void KMarqueeText::paintEvent(QPaintEvent *event)
{
    if (m_firstPaint) {
        startStateBlinkTimers();
        m_firstPaint = false;
    }
    setAutoFillBackground(false);
    const int state = currentControlState();
    // Catches the "no match" state from the mapping and also a used state whose text was not
    // loaded.
    if (state >= m_statesUsed || state >= m_texts.size()) {
        paintNullState(event);
        return;
    }
    const int lang = language();
    // Set before the painter is created, because the painter takes over the widget's font then,
    // and textWidth() measures with that font too.
    if (lang >= 0 && !m_texts.at(state).isImageType(lang))
        setFont(shownFont(state));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const KThemedLook look{currentFillBrush(), currentLinePen(), frameStyleOption(state), defaultColorTheme()};
    KThemedPainting::paintBackground(painter, rect(), look, true);
    painter.setPen(QPen(currentFontColor()));
    const int m = KThemedPainting::textMargin(look);
    // Both corners are inclusive: a width of 100 and a margin of 3 give columns 3 to 96.
    const QRect inner(QPoint(m, m), QPoint(width() - 1 - m, height() - 1 - m));
    if (m_style == Static) {
        const QString text = getText(state);
        painter.drawText(inner, m_alignmentFlags,
                         m_orientation == Qt::Vertical ? KMarqueeLogic::verticalText(text) : text);
    } else {
        // The saved state keeps the clip set in drawScrolling() from cutting off the frame painted
        // last.
        painter.save();
        drawScrolling(painter, state, inner, m);
        painter.restore();
    }
    // The frame lies over the text.
    KThemedPainting::paintFrame(painter, rect(), look);
}

void KMarqueeText::drawScrolling(QPainter &painter, int state, const QRect &inner, int margin)
{
    painter.setClipRect(inner);
    const QString text = shownText(state);
    const QString vertical = KMarqueeLogic::verticalText(text);
    // Measured here because the height depends on the font in use; scrollTick() and updateTimer()
    // then use it as the vertical period.
    m_textExtent = painter.boundingRect(rect(), 0x24, vertical).height();

    if (m_orientation == Qt::Horizontal) {
        const int tw = textWidth(text);
        // A width of zero would never advance the loops below.
        if (tw <= 0)
            return;
        // Copies are laid end to end until the widget is filled. With a text width of 80, an
        // offset of 20 and a widget width of 200, DirectionA starts copies at -60, 20, 100 and
        // 180, and DirectionB at -20, 60 and 140. The first copy starts left of the edge to fill
        // the part the offset opens up.
        if (m_direction == DirectionA) {
            for (int left = m_offset - tw; left < width(); left += tw)
                painter.drawText(QRect(left, 0, tw, height()), m_alignmentFlags, text);
        } else {
            for (int left = -m_offset; left <= width() - 1; left += tw)
                painter.drawText(QRect(left, 0, tw, height()), m_alignmentFlags, text);
        }
        return;
    }
    const int th = m_textExtent;
    if (th <= 0)
        return;
    const int right = inner.right();
    // The starts are swapped against the horizontal case: here DirectionA begins at -m_offset, so
    // a growing offset moves the text up.
    if (m_direction == DirectionA) {
        for (int top = -m_offset; top <= height() - 1; top += th)
            painter.drawText(QRect(QPoint(margin, top), QPoint(right, top + th - 1)), m_alignmentFlags, vertical);
    } else {
        for (int top = m_offset - th; top < height(); top += th)
            painter.drawText(QRect(QPoint(margin, top), QPoint(right, top + th - 1)), m_alignmentFlags, vertical);
    }
}
