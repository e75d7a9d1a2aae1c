/*
 * Stores one look per control state and answers questions about it by state number. Reading never
 * creates a record: a state without one yields default values. The frame setters create the record
 * on demand, but only for a state within range. The functions for the current look choose between
 * the normal and the blink variant by the record's phase flags, and the painting functions make
 * the same choice for a record named by its place in the list.
 */
#include "kcolorthememultistateobject.h"

#include <algorithm>

namespace {
// Reads one member, chosen by pointer, from a state's record. Without a record the result is T():
// 0 for a blink time, a default-built pen or brush for the others. The getters below rely on it
// for their missing-state rule.
template<typename T>
T valueOf(const KColorThemeMultiStateObjectBase_P *d, int state, T KTMData::*member)
{
    const KTMData *data = d->find(state);
    return data ? data->*member : T();
}
} // namespace

KColorThemeMultiStateObjectBase::KColorThemeMultiStateObjectBase(int numberOfStates)
    : d(new KColorThemeMultiStateObjectBase_P(numberOfStates))
{
}

KColorThemeMultiStateObjectBase::~KColorThemeMultiStateObjectBase()
{
    // The constructor allocated this data, and this is the one place that frees it.
    delete d;
}

// Null means the state is out of range, and callers must test for it. For a state in range the
// record is inserted if it was missing, so call this only when about to write.
KTMData *KColorThemeMultiStateObjectBase::recordToSet(int state)
{
    return d->inRange(state) ? &d->getDataWithInsert(state) : nullptr;
}

// A true phase means the normal brush, a false one the blink brush. If the current state has no
// record the result is a default brush.
KBrush KColorThemeMultiStateObjectBase::currentFillBrush() const
{
    const KTMData *data = d->find(currentControlState());
    return data ? (data->fillPhase ? data->fillBrush : data->fillBrushBlink) : KBrush();
}

KPen KColorThemeMultiStateObjectBase::currentLinePen() const
{
    const KTMData *data = d->find(currentControlState());
    return data ? (data->linePhase ? data->linePen : data->linePenBlink) : KPen();
}

// Uses the font's own phase, so text and fill can be in different halves of their blinks.
KPen KColorThemeMultiStateObjectBase::currentFontPen() const
{
    const KTMData *data = d->find(currentControlState());
    return data ? (data->fontPhase ? data->fontPen : data->fontPenBlink) : KPen();
}

// Gives the highest state number, not a count: records for states 0, 2 and 5 give 5. No records at
// all also gives 0, the same as a single record for state 0.
int KColorThemeMultiStateObjectBase::maxUsedControlState() const
{
    int highest = 0;
    for (const KTMData &data : d->states)
        highest = std::max(highest, data.stateNumber);
    return highest;
}

KBrush KColorThemeMultiStateObjectBase::fillBrush(int state) const
{
    return valueOf(d, state, &KTMData::fillBrush);
}

KBrush KColorThemeMultiStateObjectBase::fillBrushBlink(int state) const
{
    return valueOf(d, state, &KTMData::fillBrushBlink);
}

KPen KColorThemeMultiStateObjectBase::linePen(int state) const
{
    return valueOf(d, state, &KTMData::linePen);
}

KPen KColorThemeMultiStateObjectBase::linePenBlink(int state) const
{
    return valueOf(d, state, &KTMData::linePenBlink);
}

KPen KColorThemeMultiStateObjectBase::fontPen(int state) const
{
    return valueOf(d, state, &KTMData::fontPen);
}

KPen KColorThemeMultiStateObjectBase::fontPenBlink(int state) const
{
    return valueOf(d, state, &KTMData::fontPenBlink);
}

int KColorThemeMultiStateObjectBase::fillBlinkTime(int state) const
{
    return valueOf(d, state, &KTMData::fillBlinkTime);
}

int KColorThemeMultiStateObjectBase::lineBlinkTime(int state) const
{
    return valueOf(d, state, &KTMData::lineBlinkTime);
}

int KColorThemeMultiStateObjectBase::fontBlinkTime(int state) const
{
    return valueOf(d, state, &KTMData::fontBlinkTime);
}

KStyleOptionFrameV3 KColorThemeMultiStateObjectBase::frameStyleOption(int state) const
{
    return valueOf(d, state, &KTMData::frame);
}

QString KColorThemeMultiStateObjectBase::frameStyleDescription(int state) const
{
    const KTMData *data = d->find(state);
    return data ? data->frame.description : QString();
}

// The drawing mode sits inside the frame, out of reach of a pointer to a KTMData member, so the
// record is looked up here. A missing record counts as drawn by options.
int KColorThemeMultiStateObjectBase::frameDrawing(int state) const
{
    const KTMData *data = d->find(state);
    return data ? data->frame.frameDrawing : KStyleOptionFrameV3::OptionDrawing;
}

void KColorThemeMultiStateObjectBase::setFillBrush(const KBrush &value, int state)
{
    setValue(state, &KTMData::fillBrush, value);
}

void KColorThemeMultiStateObjectBase::setFillBrushBlink(const KBrush &value, int state)
{
    setValue(state, &KTMData::fillBrushBlink, value);
}

void KColorThemeMultiStateObjectBase::setLinePen(const KPen &value, int state)
{
    setValue(state, &KTMData::linePen, value);
}

void KColorThemeMultiStateObjectBase::setLinePenBlink(const KPen &value, int state)
{
    setValue(state, &KTMData::linePenBlink, value);
}

void KColorThemeMultiStateObjectBase::setFontPen(const KPen &value, int state)
{
    setValue(state, &KTMData::fontPen, value);
}

void KColorThemeMultiStateObjectBase::setFontPenBlink(const KPen &value, int state)
{
    setValue(state, &KTMData::fontPenBlink, value);
}

void KColorThemeMultiStateObjectBase::setFillBlinkTime(int value, int state)
{
    setValue(state, &KTMData::fillBlinkTime, value);
}

void KColorThemeMultiStateObjectBase::setLineBlinkTime(int value, int state)
{
    setValue(state, &KTMData::lineBlinkTime, value);
}

void KColorThemeMultiStateObjectBase::setFontBlinkTime(int value, int state)
{
    setValue(state, &KTMData::fontBlinkTime, value);
}

void KColorThemeMultiStateObjectBase::setFrameStyleOption(const KStyleOptionFrameV3 &frame, int state)
{
    if (KTMData *data = recordToSet(state)) {
        data->frame = frame;
        // Set after the copy, because the assignment above also brings in the mode of the frame
        // passed in. Whichever of the two frame setters ran last decides how the frame is drawn.
        data->frame.frameDrawing = KStyleOptionFrameV3::OptionDrawing;
    }
}

// Changes the text and the mode only; the other frame options stay stored. Setting a description
// on a state without a record creates that record.
void KColorThemeMultiStateObjectBase::setFrameStyleDescription(const QString &description, int state)
{
    if (KTMData *data = recordToSet(state)) {
        data->frame.description = description;
        data->frame.frameDrawing = KStyleOptionFrameV3::DescriptionDrawing;
    }
}

// Takes a position in the record list, not a state number. With records for states 0 and 7 only
// positions 0 and 1 are valid; position 7 gives a default brush even though state 7 exists.
KBrush KColorThemeMultiStateObjectBase::paintingFillBrush(int position) const
{
    if (position < 0 || position >= d->states.size())
        return KBrush();
    const KTMData &data = d->states.at(position);
    return data.fillPhase ? data.fillBrush : data.fillBrushBlink;
}

// Follows the same position rule, but with the line's phase, so outline and fill blink
// independently.
KPen KColorThemeMultiStateObjectBase::paintingLinePen(int position) const
{
    if (position < 0 || position >= d->states.size())
        return KPen();
    const KTMData &data = d->states.at(position);
    return data.linePhase ? data.linePen : data.linePenBlink;
}

// A negative state means the current one. The answer is true only during the half of the blink
// that shows the blink pen, so a state with a font blink time still reports false while its normal
// pen is showing. A state without a record is never blinking.
bool KColorThemeMultiStateObjectBase::isFontBlinking(int state) const
{
    const KTMData *data = d->find(state < 0 ? currentControlState() : state);
    return data && !data->fontPhase;
}
