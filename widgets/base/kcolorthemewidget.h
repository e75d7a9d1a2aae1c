#ifndef KCOLORTHEMEWIDGET_H
#define KCOLORTHEMEWIDGET_H

#include "kbrush.h"
#include "kpen.h"
#include "kstyleoptionframev3.h"

#include <QTimer>
#include <QWidget>

class KDataStream;

// The theme part of a widget with one look: a fill brush, a line pen and a
// font pen, each with a blink variant and a blink interval, a frame style
// and the theme flags. A channel whose blink time is above 0 alternates its
// normal and blink variant on its own timer.
class KColorThemeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KColorThemeWidget(QWidget *parent = nullptr);

    virtual KBrush fillBrush() const { return m_fillBrush; }
    virtual KBrush fillBrushBlink() const { return m_fillBrushBlink; }
    virtual KPen linePen() const { return m_linePen; }
    virtual KPen linePenBlink() const { return m_linePenBlink; }
    virtual KPen fontPen() const { return m_fontPen; }
    virtual KPen fontPenBlink() const { return m_fontPenBlink; }
    virtual void setFillBrush(const KBrush &brush);
    virtual void setFillBrushBlink(const KBrush &brush);
    virtual void setLinePen(const KPen &pen);
    virtual void setLinePenBlink(const KPen &pen);
    virtual void setFontPen(const KPen &pen);
    virtual void setFontPenBlink(const KPen &pen);

    // The variant to paint now.
    KBrush currentFillBrush() const { return m_fillPhase ? m_fillBrush : m_fillBrushBlink; }
    KPen currentLinePen() const { return m_linePhase ? m_linePen : m_linePenBlink; }
    KPen currentFontPen() const { return m_fontPhase ? m_fontPen : m_fontPenBlink; }

    virtual int fillBlinkTime() const { return m_fillBlinkTime; }
    virtual int lineBlinkTime() const { return m_lineBlinkTime; }
    virtual int fontBlinkTime() const { return m_fontBlinkTime; }
    virtual void setFillBlinkTime(int ms);
    virtual void setLineBlinkTime(int ms);
    virtual void setFontBlinkTime(int ms);

    KStyleOptionFrameV3 frameStyleOption() const { return m_frame; }
    virtual void setFrameStyleOption(const KStyleOptionFrameV3 &frame);

    bool colorTheme() const { return m_colorThemeEnabled; }
    virtual void enableColorTheme(bool enabled);
    bool isPrimitive() const { return m_primitiveStyle; }
    void setPrimitive(bool primitive) { m_primitiveStyle = primitive; }

    bool isFillBlinking() const { return m_fillTimer.isActive(); }
    bool isLineBlinking() const { return m_lineTimer.isActive(); }
    bool isFontBlinking() const { return m_fontTimer.isActive(); }

protected:
    // The theme values in the order of the widget settings stream.
    void writeThemeValues(KDataStream &stream) const;
    void readThemeValues(KDataStream &stream);
    // Starts the timer of every channel whose blink time is above 0.
    void startBlinkTimers();

    KPen m_linePen;
    KPen m_fontPen;
    KBrush m_fillBrush;
    KPen m_linePenBlink;
    KPen m_fontPenBlink;
    KBrush m_fillBrushBlink;
    int m_lineBlinkTime = 0;
    int m_fontBlinkTime = 0;
    int m_fillBlinkTime = 0;
    bool m_linePhase = true;
    bool m_fontPhase = true;
    bool m_fillPhase = true;
    bool m_colorThemeEnabled = true;
    bool m_primitiveStyle = false;
    KStyleOptionFrameV3 m_frame;

protected slots:
    virtual void fontblinkTimeup();
    virtual void fillblinkTimeup();
    virtual void lineblinkTimeup();

private:
    static void runBlinkTimer(QTimer &timer, int ms);
    void flipPhase(bool &phase);

    QTimer m_fontTimer;
    QTimer m_fillTimer;
    QTimer m_lineTimer;
};

#endif // KCOLORTHEMEWIDGET_H
