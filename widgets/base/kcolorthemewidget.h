#ifndef KCOLORTHEMEWIDGET_H
#define KCOLORTHEMEWIDGET_H

#include "kcolorthemeobject.h"

#include <QTimer>
#include <QWidget>

class KDataStream;

// A widget that paints with its theme values. A channel (fill, line, font)
// whose blink time is above 0 alternates its normal and blink variant on its
// own timer, each tick one half of a blink cycle.
class KColorThemeWidget : public QWidget, public KColorThemeObjectBase
{
    Q_OBJECT
    Q_INTERFACES(KColorThemeObject)

public:
    explicit KColorThemeWidget(QWidget *parent = nullptr);

    KColorMapping *defaultColorTheme() override { return defaultColorTheme(this); }
    void setFillBrush(const KBrush &brush) override;
    void setLinePen(const KPen &pen) override;
    void setFontPen(const KPen &pen) override;
    void setFillBrushBlink(const KBrush &brush) override;
    void setLinePenBlink(const KPen &pen) override;
    // Shows at the next paint; no repaint of its own.
    void setFontPenBlink(const KPen &pen) override;
    // A negative time counts as 0, which stops the channel and shows its
    // normal value; a new time restarts the channel on its normal value.
    void setFillBlinkTime(int ms) override;
    void setLineBlinkTime(int ms) override;
    void setFontBlinkTime(int ms) override;
    void setFrameStyleOption(const KStyleOptionFrameV3 &frame) override;
    void setFrameStyleDescription(const QString &description) override;

    // The theme of the nearest ancestor that is a colour-theme object (the
    // widget itself is not asked), else the global default theme.
    static KColorMapping *defaultColorTheme(QWidget *widget);

    bool fillTimerRunning() const { return m_fillTimer.isActive(); }
    bool lineTimerRunning() const { return m_lineTimer.isActive(); }
    bool fontTimerRunning() const { return m_fontTimer.isActive(); }

    // Blink intervals below this run at this: a project cannot make the
    // panel repaint faster than the display can show.
    static constexpr int ShortestBlinkMs = 10;
    static void startBlinkTimer(QTimer &timer, int ms);

protected:
    // The theme values in the order of the widget settings stream.
    void writeThemeValues(KDataStream &stream) const;
    void readThemeValues(KDataStream &stream);
    // Starts the timer of every channel whose blink time is above 0.
    void startBlinkTimers();

protected slots:
    void fontblinkTimeup();
    void fillblinkTimeup();
    void lineblinkTimeup();

private:
    void setBlinkTime(int ms, int &stored, bool &phase, QTimer &timer);
    void flipPhase(bool &phase);

    QTimer m_fontTimer;
    QTimer m_fillTimer;
    QTimer m_lineTimer;
};

#endif // KCOLORTHEMEWIDGET_H
