#ifndef KCOLORTHEMEMULTISTATEWIDGET_H
#define KCOLORTHEMEMULTISTATEWIDGET_H

#include "kcolorthememultistateobject.h"

#include <QTimer>
#include <QWidget>

// A widget with one look per state. Only the current state blinks: leaving
// a state stops its timers and shows its normal values when it comes back.
class KColorThemeMultiStateWidget : public QWidget, public KColorThemeMultiStateObjectBase
{
    Q_OBJECT
    Q_INTERFACES(KColorThemeObject KColorThemeMultiStateObject)

public:
    KColorThemeMultiStateWidget(QWidget *parent, int numberOfStates);

    using KColorThemeMultiStateObjectBase::setFillBrush;
    using KColorThemeMultiStateObjectBase::setFillBrushBlink;
    using KColorThemeMultiStateObjectBase::setLinePen;
    using KColorThemeMultiStateObjectBase::setLinePenBlink;
    using KColorThemeMultiStateObjectBase::setFontPen;
    using KColorThemeMultiStateObjectBase::setFontPenBlink;
    using KColorThemeMultiStateObjectBase::setFillBlinkTime;
    using KColorThemeMultiStateObjectBase::setLineBlinkTime;
    using KColorThemeMultiStateObjectBase::setFontBlinkTime;
    using KColorThemeMultiStateObjectBase::setFrameStyleOption;
    using KColorThemeMultiStateObjectBase::setFrameStyleDescription;

    KColorMapping *defaultColorTheme() override;
    static KColorMapping *defaultColorTheme(QWidget *widget);

    // A negative state selects state 0; switching to the current state does
    // nothing at all.
    void setCurrentControlState(int state) override;
    void setFillBrush(const KBrush &brush, int state) override;
    void setFillBrushBlink(const KBrush &brush, int state) override;
    void setLinePen(const KPen &pen, int state) override;
    void setLinePenBlink(const KPen &pen, int state) override;
    void setFontPen(const KPen &pen, int state) override;
    void setFontPenBlink(const KPen &pen, int state) override;
    void setFillBlinkTime(int ms, int state) override;
    void setLineBlinkTime(int ms, int state) override;
    void setFontBlinkTime(int ms, int state) override;
    void setFrameStyleOption(const KStyleOptionFrameV3 &frame, int state) override;
    void setFrameStyleDescription(const QString &description, int state) override;

    bool fillTimerRunning() const { return m_fillTimer.isActive(); }
    bool lineTimerRunning() const { return m_lineTimer.isActive(); }
    bool fontTimerRunning() const { return m_fontTimer.isActive(); }

protected:
    // Starts the blink timers the current state's look asks for, leaving
    // those already running alone.
    void startStateBlinkTimers();

protected slots:
    virtual void fontblinkTimeup();
    virtual void fillblinkTimeup();
    virtual void lineblinkTimeup();

private:
    void updateIfCurrent(int state);
    void retime(int ms, int state, bool KTMData::*phase, QTimer &timer);
    void flipPhase(bool KTMData::*phase);

    QTimer m_fontTimer;
    QTimer m_fillTimer;
    QTimer m_lineTimer;
};

#endif // KCOLORTHEMEMULTISTATEWIDGET_H
