/*
 * Repaints and blinks a widget whose look depends on its current state. Setters first store
 * through the base class, then ask for a repaint if the state they changed is the one on show.
 * Three timers, one each for fill, line and font, serve all states; each tick flips a phase flag
 * in the current state's record. The timers must therefore be stopped or restarted whenever the
 * current state or its blink times change.
 */
#include "kcolorthememultistatewidget.h"

#include "kcolorthemewidget.h"
#include "khost.h"

#include <utility>

KColorThemeMultiStateWidget::KColorThemeMultiStateWidget(QWidget *parent, int numberOfStates)
    : QWidget(parent)
    , KColorThemeMultiStateObjectBase(numberOfStates)
{
    setAutoFillBackground(false);
    // The slots are virtual, so a subclass that overrides one receives the ticks without
    // connecting anything itself.
    connect(&m_fillTimer, &QTimer::timeout, this, &KColorThemeMultiStateWidget::fillblinkTimeup);
    connect(&m_fontTimer, &QTimer::timeout, this, &KColorThemeMultiStateWidget::fontblinkTimeup);
    connect(&m_lineTimer, &QTimer::timeout, this, &KColorThemeMultiStateWidget::lineblinkTimeup);
}

// The lookup starts at the widget's parent, so asking it about this widget does not lead back
// here.
KColorMapping *KColorThemeMultiStateWidget::defaultColorTheme()
{
    return defaultColorTheme(this);
}

KColorMapping *KColorThemeMultiStateWidget::defaultColorTheme(QWidget *widget)
{
    return KColorThemeWidget::defaultColorTheme(widget);
}

void KColorThemeMultiStateWidget::setCurrentControlState(int state)
{
    // Clamped before the comparison: with state 0 current, a request for -3 counts as no change
    // and leaves the running timers alone.
    state = qMax(state, 0);
    if (state == currentControlState())
        return;
    // Stopped here because a new state that is out of range skips the startBlinkTimer() calls
    // below, and the old state's timers would otherwise keep running.
    m_fillTimer.stop();
    m_fontTimer.stop();
    m_lineTimer.stop();
    // Must come before the base call, after which currentControlState() no longer names the state
    // being left.
    if (d->inRange(currentControlState())) {
        KTMData &old = d->getDataWithInsert(currentControlState());
        old.fillPhase = old.fontPhase = old.linePhase = true;
    }
    KColorThemeMultiStateObjectBase::setCurrentControlState(state);
    if (d->inRange(state)) {
        const KTMData &now = d->getDataWithInsert(state);
        KColorThemeWidget::startBlinkTimer(m_fillTimer, now.fillBlinkTime);
        KColorThemeWidget::startBlinkTimer(m_fontTimer, now.fontBlinkTime);
        KColorThemeWidget::startBlinkTimer(m_lineTimer, now.lineBlinkTime);
    }
    if (!KHost::disablePaint())
        update();
}

void KColorThemeMultiStateWidget::startStateBlinkTimers()
{
    const KTMData *now = d->find(currentControlState());
    if (!now)
        return;
    for (auto timer : {std::make_pair(&m_fillTimer, now->fillBlinkTime), std::make_pair(&m_lineTimer, now->lineBlinkTime),
                       std::make_pair(&m_fontTimer, now->fontBlinkTime)}) {
        // Starting an active QTimer begins its interval again, so calls that come faster than the
        // interval would keep it from ever firing. With times of 500 for fill, 0 for line and -1
        // for font, just the fill timer can start.
        if (timer.second > 0 && !timer.first->isActive())
            KColorThemeWidget::startBlinkTimer(*timer.first, timer.second);
    }
}

void KColorThemeMultiStateWidget::updateIfCurrent(int state)
{
    if (state == currentControlState())
        update();
}

void KColorThemeMultiStateWidget::setFillBrush(const KBrush &brush, int state)
{
    KColorThemeMultiStateObjectBase::setFillBrush(brush, state);
    updateIfCurrent(state);
}

void KColorThemeMultiStateWidget::setFillBrushBlink(const KBrush &brush, int state)
{
    KColorThemeMultiStateObjectBase::setFillBrushBlink(brush, state);
    updateIfCurrent(state);
}

void KColorThemeMultiStateWidget::setLinePen(const KPen &pen, int state)
{
    KColorThemeMultiStateObjectBase::setLinePen(pen, state);
    updateIfCurrent(state);
}

void KColorThemeMultiStateWidget::setLinePenBlink(const KPen &pen, int state)
{
    KColorThemeMultiStateObjectBase::setLinePenBlink(pen, state);
    updateIfCurrent(state);
}

void KColorThemeMultiStateWidget::setFontPen(const KPen &pen, int state)
{
    KColorThemeMultiStateObjectBase::setFontPen(pen, state);
    updateIfCurrent(state);
}

void KColorThemeMultiStateWidget::setFontPenBlink(const KPen &pen, int state)
{
    KColorThemeMultiStateObjectBase::setFontPenBlink(pen, state);
    updateIfCurrent(state);
}

void KColorThemeMultiStateWidget::setFrameStyleOption(const KStyleOptionFrameV3 &frame, int state)
{
    KColorThemeMultiStateObjectBase::setFrameStyleOption(frame, state);
    updateIfCurrent(state);
}

void KColorThemeMultiStateWidget::setFrameStyleDescription(const QString &description, int state)
{
    KColorThemeMultiStateObjectBase::setFrameStyleDescription(description, state);
    updateIfCurrent(state);
}

void KColorThemeMultiStateWidget::setFillBlinkTime(int ms, int state)
{
    KColorThemeMultiStateObjectBase::setFillBlinkTime(ms, state);
    retime(ms, state, &KTMData::fillPhase, m_fillTimer);
}

void KColorThemeMultiStateWidget::setLineBlinkTime(int ms, int state)
{
    KColorThemeMultiStateObjectBase::setLineBlinkTime(ms, state);
    retime(ms, state, &KTMData::linePhase, m_lineTimer);
}

void KColorThemeMultiStateWidget::setFontBlinkTime(int ms, int state)
{
    KColorThemeMultiStateObjectBase::setFontBlinkTime(ms, state);
    retime(ms, state, &KTMData::fontPhase, m_fontTimer);
}

// A new blink time of the current state takes effect at once.
void KColorThemeMultiStateWidget::retime(int ms, int state, bool KTMData::*phase, QTimer &timer)
{
    // Another state's time is merely stored; setCurrentControlState() reads it when that state
    // becomes current.
    if (state != currentControlState() || !d->inRange(state))
        return;
    if (ms < 1) {
        timer.stop();
        // With the timer stopped no tick would flip the phase back, so a widget caught in its
        // blink half would stay in the blink look.
        d->getDataWithInsert(state).*phase = true;
    } else {
        KColorThemeWidget::startBlinkTimer(timer, ms);
    }
    update();
}

void KColorThemeMultiStateWidget::flipPhase(bool KTMData::*phase)
{
    // A tick that arrives while painting is disabled is dropped, but the timer runs on and
    // blinking resumes with a later tick. One full blink takes two ticks, so a time of 500 ms
    // repeats every 1000 ms.
    if (KHost::disablePaint() || !d->inRange(currentControlState()))
        return;
    bool &shown = d->getDataWithInsert(currentControlState()).*phase;
    shown = !shown;
    update();
}

void KColorThemeMultiStateWidget::fontblinkTimeup()
{
    flipPhase(&KTMData::fontPhase);
}

void KColorThemeMultiStateWidget::fillblinkTimeup()
{
    flipPhase(&KTMData::fillPhase);
}

void KColorThemeMultiStateWidget::lineblinkTimeup()
{
    flipPhase(&KTMData::linePhase);
}
