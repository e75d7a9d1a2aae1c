#ifndef KCOLORTHEMEOBJECT_H
#define KCOLORTHEMEOBJECT_H

#include "kbrush.h"
#include "kpen.h"
#include "kstyleoptionframev3.h"

#include <QtPlugin>

class KColorMapping;

// What other code asks of anything that takes its colours from a colour
// theme: the theme to paint with, the fill brush, line pen and font pen with
// their blink variants and intervals, the frame and the theme flags.
class KColorThemeObject
{
public:
    virtual KColorMapping *defaultColorTheme() = 0;
    virtual KBrush fillBrush() const = 0;
    virtual KBrush fillBrushBlink() const = 0;
    virtual KPen linePen() const = 0;
    virtual KPen linePenBlink() const = 0;
    virtual KPen fontPen() const = 0;
    virtual KPen fontPenBlink() const = 0;
    virtual void setFillBrush(const KBrush &brush) = 0;
    virtual void setFillBrushBlink(const KBrush &brush) = 0;
    virtual void setLinePen(const KPen &pen) = 0;
    virtual void setLinePenBlink(const KPen &pen) = 0;
    virtual void setFontPen(const KPen &pen) = 0;
    virtual void setFontPenBlink(const KPen &pen) = 0;
    virtual KBrush currentFillBrush() const = 0;
    virtual KPen currentLinePen() const = 0;
    virtual KPen currentFontPen() const = 0;
    virtual void setFillBlinkTime(int ms) = 0;
    virtual void setLineBlinkTime(int ms) = 0;
    virtual void setFontBlinkTime(int ms) = 0;
    virtual int fillBlinkTime() const = 0;
    virtual int lineBlinkTime() const = 0;
    virtual int fontBlinkTime() const = 0;
    virtual void setFrameStyleOption(const KStyleOptionFrameV3 &frame) = 0;
    virtual void setFrameStyleDescription(const QString &description) = 0;
    virtual KStyleOptionFrameV3 frameStyleOption() const = 0;
    virtual QString frameStyleDescription() const = 0;
    virtual int frameDrawing() const = 0;
    virtual void enableColorTheme(bool enabled) = 0;
    virtual bool colorTheme() const = 0;
    virtual bool hasPrimitiveStyle() const = 0;
};

#define KColorThemeObject_iid "com.veltrane.zqeditor.KColorThemeObject/1.0"
Q_DECLARE_INTERFACE(KColorThemeObject, KColorThemeObject_iid)

// Stores the theme values of an object with one look. Without a timer its
// phases stay true, so the current values are the normal ones.
class KColorThemeObjectBase : public KColorThemeObject
{
public:
    KBrush fillBrush() const override { return m_fillBrush; }
    KBrush fillBrushBlink() const override { return m_fillBrushBlink; }
    KPen linePen() const override { return m_linePen; }
    KPen linePenBlink() const override { return m_linePenBlink; }
    KPen fontPen() const override { return m_fontPen; }
    KPen fontPenBlink() const override { return m_fontPenBlink; }
    void setFillBrush(const KBrush &brush) override { m_fillBrush = brush; }
    void setFillBrushBlink(const KBrush &brush) override { m_fillBrushBlink = brush; }
    void setLinePen(const KPen &pen) override { m_linePen = pen; }
    void setLinePenBlink(const KPen &pen) override { m_linePenBlink = pen; }
    void setFontPen(const KPen &pen) override { m_fontPen = pen; }
    void setFontPenBlink(const KPen &pen) override { m_fontPenBlink = pen; }

    // The variant to paint now; painting code asks for these.
    KBrush currentFillBrush() const override { return m_fillPhase ? m_fillBrush : m_fillBrushBlink; }
    KPen currentLinePen() const override { return m_linePhase ? m_linePen : m_linePenBlink; }
    KPen currentFontPen() const override { return m_fontPhase ? m_fontPen : m_fontPenBlink; }

    void setFillBlinkTime(int ms) override { m_fillBlinkTime = ms; }
    void setLineBlinkTime(int ms) override { m_lineBlinkTime = ms; }
    void setFontBlinkTime(int ms) override { m_fontBlinkTime = ms; }
    int fillBlinkTime() const override { return m_fillBlinkTime; }
    int lineBlinkTime() const override { return m_lineBlinkTime; }
    int fontBlinkTime() const override { return m_fontBlinkTime; }

    // Taking an option makes the option rule the frame; taking a
    // description makes the description rule it.
    void setFrameStyleOption(const KStyleOptionFrameV3 &frame) override;
    void setFrameStyleDescription(const QString &description) override;
    KStyleOptionFrameV3 frameStyleOption() const override { return m_frame; }
    QString frameStyleDescription() const override { return m_frame.description; }
    int frameDrawing() const override { return m_frame.frameDrawing; }

    void enableColorTheme(bool enabled) override { m_colorThemeEnabled = enabled; }
    bool colorTheme() const override { return m_colorThemeEnabled; }
    bool hasPrimitiveStyle() const override { return m_primitiveStyle; }
    // Marks an object whose own code fixes its colours.
    void setPrimitive(bool primitive) { m_primitiveStyle = primitive; }
    // True while the normal font pen shows.
    bool isFontBlinking() const { return m_fontPhase; }

protected:
    KColorThemeObjectBase() = default;
    ~KColorThemeObjectBase() = default;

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
};

#endif // KCOLORTHEMEOBJECT_H
