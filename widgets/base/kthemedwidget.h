#ifndef KTHEMEDWIDGET_H
#define KTHEMEDWIDGET_H

#include "kcolorthemeobject.h"

#include <QTimer>
#include <QtGlobal>

// The theme values of a widget of any Qt widget class, and the blinking of
// its three channels: a channel (fill, line, font) whose blink time is above
// 0 alternates its normal and blink variant on its own timer, each tick one
// half of a blink cycle. The widget connects each timer to a slot of its own
// that flips the channel's phase, and says how a timer starts.
template<class Widget>
class KThemedWidget : public Widget, public KColorThemeObjectBase
{
public:
    using Widget::Widget;

    void setFillBrush(const KBrush &brush) override
    {
        KColorThemeObjectBase::setFillBrush(brush);
        themeValueChanged();
    }
    void setLinePen(const KPen &pen) override
    {
        KColorThemeObjectBase::setLinePen(pen);
        themeValueChanged();
    }
    void setFontPen(const KPen &pen) override
    {
        KColorThemeObjectBase::setFontPen(pen);
        themeValueChanged();
    }
    void setFillBrushBlink(const KBrush &brush) override
    {
        KColorThemeObjectBase::setFillBrushBlink(brush);
        this->repaint();
    }
    void setLinePenBlink(const KPen &pen) override
    {
        KColorThemeObjectBase::setLinePenBlink(pen);
        this->repaint();
    }
    // The font's blink pen shows at the next paint: no repaint of its own.

    // A negative time counts as 0, which stops the channel and shows its
    // normal value; a new time restarts the channel on its normal value.
    void setFillBlinkTime(int ms) override { setBlinkTime(ms, m_fillBlinkTime, m_fillPhase, m_fillTimer); }
    void setLineBlinkTime(int ms) override { setBlinkTime(ms, m_lineBlinkTime, m_linePhase, m_lineTimer); }
    void setFontBlinkTime(int ms) override { setBlinkTime(ms, m_fontBlinkTime, m_fontPhase, m_fontTimer); }

    bool fillTimerRunning() const { return m_fillTimer.isActive(); }
    bool lineTimerRunning() const { return m_lineTimer.isActive(); }
    bool fontTimerRunning() const { return m_fontTimer.isActive(); }

protected:
    // Asks for a paint once a normal theme value changed.
    virtual void themeValueChanged() { this->update(); }
    // Runs a channel's timer for a blink time above 0.
    virtual void startBlinking(QTimer &timer, int ms) = 0;
    // A tick of a channel's timer: half a blink cycle.
    void flipPhase(bool &phase)
    {
        phase = !phase;
        this->update();
    }

    QTimer m_fontTimer;
    QTimer m_fillTimer;
    QTimer m_lineTimer;

private:
    void setBlinkTime(int ms, int &stored, bool &phase, QTimer &timer)
    {
        ms = qMax(ms, 0);
        if (ms == stored)
            return;
        timer.stop();
        stored = ms;
        phase = true;
        if (ms > 0)
            startBlinking(timer, ms);
        else
            this->update();
    }
};

#endif // KTHEMEDWIDGET_H
