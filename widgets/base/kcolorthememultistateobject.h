/*
 * Lets an object look different in each numbered state by adding accessors that take a state to
 * the stateless ones it inherits. The base class answers a stateless look call by passing
 * currentControlState() to the overload that takes a state. That overload is virtual, so a
 * subclass that overrides it changes both ways of calling. The values sit in the data behind d,
 * and so does the current state, so changing that one number redirects the forwarding calls at
 * once.
 */
#ifndef KCOLORTHEMEMULTISTATEOBJECT_H
#define KCOLORTHEMEMULTISTATEOBJECT_H

#include "kcolorthemeobject.h"
#include "kmultistatethemedata.h"

// The theme part of an object with one look per state. The single-state
// operations act on the current state.
class KColorThemeMultiStateObject : public KColorThemeObject
{
public:
    virtual int totalControlState() const = 0;
    virtual int currentControlState() const = 0;
    virtual void setCurrentControlState(int state) = 0;
    virtual int maxUsedControlState() const = 0;
    // Declaring these overloads hides the inherited ones of the same name. The using lines at the
    // end of the class bring those back, so that both fillBrush() and fillBrush(2) compile on this
    // type. A new overload that shares a name with the parent interface needs its own using line.
    virtual KBrush fillBrush(int state) const = 0;
    virtual KBrush fillBrushBlink(int state) const = 0;
    virtual KPen linePen(int state) const = 0;
    virtual KPen linePenBlink(int state) const = 0;
    virtual KPen fontPen(int state) const = 0;
    virtual KPen fontPenBlink(int state) const = 0;
    virtual void setFillBrush(const KBrush &brush, int state) = 0;
    virtual void setFillBrushBlink(const KBrush &brush, int state) = 0;
    virtual void setLinePen(const KPen &pen, int state) = 0;
    virtual void setLinePenBlink(const KPen &pen, int state) = 0;
    virtual void setFontPen(const KPen &pen, int state) = 0;
    virtual void setFontPenBlink(const KPen &pen, int state) = 0;
    virtual KBrush paintingFillBrush(int position) const = 0;
    virtual KPen paintingLinePen(int position) const = 0;
    // The value comes first and the state second, and here both are plain ints, so swapped
    // arguments still compile. setFillBlinkTime(500, 2) gives state 2 an interval of 500 ms, while
    // setFillBlinkTime(2, 500) addresses state 500 with 2 ms.
    virtual void setFillBlinkTime(int ms, int state) = 0;
    virtual void setLineBlinkTime(int ms, int state) = 0;
    virtual void setFontBlinkTime(int ms, int state) = 0;
    virtual int fillBlinkTime(int state) const = 0;
    virtual int lineBlinkTime(int state) const = 0;
    virtual int fontBlinkTime(int state) const = 0;
    virtual void setFrameStyleOption(const KStyleOptionFrameV3 &frame, int state) = 0;
    virtual void setFrameStyleDescription(const QString &description, int state) = 0;
    virtual KStyleOptionFrameV3 frameStyleOption(int state) const = 0;
    virtual QString frameStyleDescription(int state) const = 0;
    virtual int frameDrawing(int state) const = 0;

    using KColorThemeObject::fillBrush;
    using KColorThemeObject::fillBrushBlink;
    using KColorThemeObject::linePen;
    using KColorThemeObject::linePenBlink;
    using KColorThemeObject::fontPen;
    using KColorThemeObject::fontPenBlink;
    using KColorThemeObject::setFillBrush;
    using KColorThemeObject::setFillBrushBlink;
    using KColorThemeObject::setLinePen;
    using KColorThemeObject::setLinePenBlink;
    using KColorThemeObject::setFontPen;
    using KColorThemeObject::setFontPenBlink;
    using KColorThemeObject::setFillBlinkTime;
    using KColorThemeObject::setLineBlinkTime;
    using KColorThemeObject::setFontBlinkTime;
    using KColorThemeObject::fillBlinkTime;
    using KColorThemeObject::lineBlinkTime;
    using KColorThemeObject::fontBlinkTime;
    using KColorThemeObject::setFrameStyleOption;
    using KColorThemeObject::setFrameStyleDescription;
    using KColorThemeObject::frameStyleOption;
    using KColorThemeObject::frameStyleDescription;
    using KColorThemeObject::frameDrawing;
};

// qobject_cast finds the interface by this string, and only in classes that name the interface in
// Q_INTERFACES. Separately built modules must agree on the string, or the cast between them gives
// null.
#define KColorThemeMultiStateObject_iid "com.veltrane.zqeditor.KColorThemeMultiStateObject/1.0"
Q_DECLARE_INTERFACE(KColorThemeMultiStateObject, KColorThemeMultiStateObject_iid)

// Keeps one look record per state that has one. Setters for a state out of
// range do nothing; getters for a state without a record answer defaults.
class KColorThemeMultiStateObjectBase : public KColorThemeMultiStateObject
{
public:
    // A memberwise copy would leave two objects pointing at the same state data through d, so
    // copying is ruled out.
    KColorThemeMultiStateObjectBase(const KColorThemeMultiStateObjectBase &) = delete;
    KColorThemeMultiStateObjectBase &operator=(const KColorThemeMultiStateObjectBase &) = delete;

    // With state 2 current, fillBrush() becomes fillBrush(2). The state is looked up at each call,
    // so the answer follows the current state without anything being copied on a switch.
    KBrush fillBrush() const override { return fillBrush(currentControlState()); }
    KBrush fillBrushBlink() const override { return fillBrushBlink(currentControlState()); }
    KPen linePen() const override { return linePen(currentControlState()); }
    KPen linePenBlink() const override { return linePenBlink(currentControlState()); }
    KPen fontPen() const override { return fontPen(currentControlState()); }
    KPen fontPenBlink() const override { return fontPenBlink(currentControlState()); }
    // The stateless setters also go through the virtual overloads. In KColorThemeMultiStateWidget
    // they therefore reach the overrides that repaint or retime the blinking, and a subclass needs
    // no second set of overrides for them.
    void setFillBrush(const KBrush &brush) override { setFillBrush(brush, currentControlState()); }
    void setFillBrushBlink(const KBrush &brush) override { setFillBrushBlink(brush, currentControlState()); }
    void setLinePen(const KPen &pen) override { setLinePen(pen, currentControlState()); }
    void setLinePenBlink(const KPen &pen) override { setLinePenBlink(pen, currentControlState()); }
    void setFontPen(const KPen &pen) override { setFontPen(pen, currentControlState()); }
    void setFontPenBlink(const KPen &pen) override { setFontPenBlink(pen, currentControlState()); }
    KBrush currentFillBrush() const override;
    KPen currentLinePen() const override;
    KPen currentFontPen() const override;
    void setFillBlinkTime(int ms) override { setFillBlinkTime(ms, currentControlState()); }
    void setLineBlinkTime(int ms) override { setLineBlinkTime(ms, currentControlState()); }
    void setFontBlinkTime(int ms) override { setFontBlinkTime(ms, currentControlState()); }
    int fillBlinkTime() const override { return fillBlinkTime(currentControlState()); }
    int lineBlinkTime() const override { return lineBlinkTime(currentControlState()); }
    int fontBlinkTime() const override { return fontBlinkTime(currentControlState()); }
    void setFrameStyleOption(const KStyleOptionFrameV3 &frame) override
    {
        setFrameStyleOption(frame, currentControlState());
    }
    void setFrameStyleDescription(const QString &text) override
    {
        setFrameStyleDescription(text, currentControlState());
    }
    KStyleOptionFrameV3 frameStyleOption() const override { return frameStyleOption(currentControlState()); }
    QString frameStyleDescription() const override { return frameStyleDescription(currentControlState()); }
    int frameDrawing() const override { return frameDrawing(currentControlState()); }
    // The theme flag and the primitive flag belong to the whole object; switching state does not
    // change them.
    void enableColorTheme(bool enabled) override { d->colorThemeEnabled = enabled; }
    bool colorTheme() const override { return d->colorThemeEnabled; }
    bool hasPrimitiveStyle() const override { return d->primitiveStyle; }

    int totalControlState() const override { return d->numberOfStates; }
    int currentControlState() const override { return d->currentState; }
    // Stores the number unchecked, so a negative or too large state can become current; the range
    // is tested when a look is set. KColorThemeMultiStateWidget overrides this to raise negative
    // numbers to 0 and to move its blink timers to the new state.
    void setCurrentControlState(int state) override { d->currentState = state; }
    int maxUsedControlState() const override;
    KBrush fillBrush(int state) const override;
    KBrush fillBrushBlink(int state) const override;
    KPen linePen(int state) const override;
    KPen linePenBlink(int state) const override;
    KPen fontPen(int state) const override;
    KPen fontPenBlink(int state) const override;
    void setFillBrush(const KBrush &brush, int state) override;
    void setFillBrushBlink(const KBrush &brush, int state) override;
    void setLinePen(const KPen &pen, int state) override;
    void setLinePenBlink(const KPen &pen, int state) override;
    void setFontPen(const KPen &pen, int state) override;
    void setFontPenBlink(const KPen &pen, int state) override;
    // By position in the record list, not by state number.
    KBrush paintingFillBrush(int position) const override;
    KPen paintingLinePen(int position) const override;
    // Stored as given, negative values included.
    void setFillBlinkTime(int ms, int state) override;
    void setLineBlinkTime(int ms, int state) override;
    void setFontBlinkTime(int ms, int state) override;
    int fillBlinkTime(int state) const override;
    int lineBlinkTime(int state) const override;
    int fontBlinkTime(int state) const override;
    void setFrameStyleOption(const KStyleOptionFrameV3 &frame, int state) override;
    void setFrameStyleDescription(const QString &description, int state) override;
    KStyleOptionFrameV3 frameStyleOption(int state) const override;
    QString frameStyleDescription(int state) const override;
    int frameDrawing(int state) const override;

    void setPrimitive(bool primitive) { d->primitiveStyle = primitive; }
    // A negative state means the current one. True while the state shows
    // its blink font pen.
    bool isFontBlinking(int state) const;

    // Hands out the state data itself. A write through this reference does not pass the virtual
    // setters, so a widget neither repaints nor retimes its blinking because of it.
    KColorThemeMultiStateObjectBase_P &themeStates() { return *d; }
    const KColorThemeMultiStateObjectBase_P &themeStates() const { return *d; }

protected:
    explicit KColorThemeMultiStateObjectBase(int numberOfStates);
    ~KColorThemeMultiStateObjectBase();

    // The record of a state in range, made when missing; null out of range.
    KTMData *recordToSet(int state);

private:
    // Shared body for setters that differ only in the field they write, which the caller names by
    // a member pointer. T is deduced from both the member and the value, so the two types must
    // match exactly: an int field does not accept a bool, for example.
    template<typename T>
    void setValue(int state, T KTMData::*member, const T &value)
    {
        if (KTMData *data = recordToSet(state))
            data->*member = value;
    }

protected:

    // The inline methods above dereference this without a check, so it must point at live data for
    // the object's whole life. They also need the complete type, so a forward declaration would
    // not be enough in this header.
    KColorThemeMultiStateObjectBase_P *d;
};

#endif // KCOLORTHEMEMULTISTATEOBJECT_H
