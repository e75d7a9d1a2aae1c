/*
 * Keeps the look records of a widget's states as a sparse list in ascending state order, which
 * lets a lookup stop early and gives a new record one fixed place. Reading goes through
 * findStateIndex and does not add records; getDataWithInsert does. The stream operators carry the
 * whole list, while readOlderLayout rebuilds it from parallel lists, one for each field.
 */
#include "kmultistatethemedata.h"

#include "armrecords.h"
#include "kdatastream.h"

// The scan stops at the first record not below the state: either the match or the place to insert.
// With records 0 and 3, state 2 stops at position 1 and goes in there. The reference points into
// the list, so don't hold it across another insert or removal.
KTMData &KColorThemeMultiStateObjectBase_P::getDataWithInsert(int state)
{
    int position = 0;
    while (position < states.size() && states.at(position).stateNumber < state)
        ++position;
    if (position == states.size() || states.at(position).stateNumber != state)
        states.insert(position, KTMData(state));
    return states[position];
}

int KColorThemeMultiStateObjectBase_P::findStateIndex(int state) const
{
    for (int position = 0; position < states.size(); ++position) {
        const int number = states.at(position).stateNumber;
        if (number == state)
            return position;
        // In ascending order a larger number proves that the state has no record further on.
        if (number > state)
            break;
    }
    return -1;
}

const KTMData *KColorThemeMultiStateObjectBase_P::find(int state) const
{
    const int position = findStateIndex(state);
    return position < 0 ? nullptr : &states.at(position);
}

bool KColorThemeMultiStateObjectBase_P::isNull(int state) const
{
    if (state < 0)
        state = currentState;
    // A record alone is not enough: with 2 states and a record for state 5, find returns that
    // record but the state still counts as null.
    return state >= numberOfStates || findStateIndex(state) < 0;
}

// The record does not move, so the new number has to fit between its neighbours: with records 0, 2
// and 5, state 2 may become 3 or 4 but not 6.
bool KColorThemeMultiStateObjectBase_P::changeState(int from, int to)
{
    for (KTMData &data : states) {
        if (data.stateNumber == from) {
            data.stateNumber = to;
            return true;
        }
    }
    return false;
}

bool KColorThemeMultiStateObjectBase_P::deleteState(int state)
{
    for (int position = 0; position < states.size(); ++position) {
        if (states.at(position).stateNumber == state) {
            states.removeAt(position);
            return true;
        }
    }
    return false;
}

void KColorThemeMultiStateObjectBase_P::compileDataExport(KCompiledData *,
                                                          armKColorThemeMultiStateObjectBase_P *record) const
{
    record->currentState = currentState;
    record->numberOfStates = numberOfStates;
    record->colorThemeEnabled = colorThemeEnabled;
    record->primitiveStyle = primitiveStyle;
}

void KColorThemeMultiStateObjectBase_P::initWidget(KCompiledData *, const armKColorThemeMultiStateObjectBase_P *record)
{
    currentState = record->currentState;
    numberOfStates = record->numberOfStates;
    colorThemeEnabled = record->colorThemeEnabled;
    primitiveStyle = record->primitiveStyle;
}

void KColorThemeMultiStateObjectBase_P::readOlderLayout(KDataStream &stream)
{
    QList<KBrush> fillBrushes, fillBrushBlinks;
    QList<int> fillTimes, lineTimes, fontTimes;
    QList<bool> fillPhases, linePhases, fontPhases;
    QList<KPen> linePens, linePenBlinks, fontPens, fontPenBlinks;
    QList<KStyleOptionFrameV3> frames;
    // This sequence is the stored layout; swapping two items would misread everything after them.
    stream >> currentState >> numberOfStates >> fillBrushes >> fillBrushBlinks >> fillTimes >> fillPhases
        >> linePens >> linePenBlinks >> lineTimes >> linePhases >> fontPens >> fontPenBlinks >> fontTimes
        >> fontPhases >> colorThemeEnabled >> primitiveStyle >> frames;
    // The fill brushes decide how many records are filled. Phases name true as their fallback
    // because a plain value(i) would give false, which means the blink variant is showing.
    for (int i = 0; i < fillBrushes.size(); ++i) {
        KTMData &data = getDataWithInsert(i);
        data.fillBrush = fillBrushes.at(i);
        data.fillBrushBlink = fillBrushBlinks.value(i);
        data.fillBlinkTime = fillTimes.value(i);
        data.fillPhase = fillPhases.value(i, true);
        data.linePen = linePens.value(i);
        data.linePenBlink = linePenBlinks.value(i);
        data.lineBlinkTime = lineTimes.value(i);
        data.linePhase = linePhases.value(i, true);
        data.fontPen = fontPens.value(i);
        data.fontPenBlink = fontPenBlinks.value(i);
        data.fontBlinkTime = fontTimes.value(i);
        data.fontPhase = fontPhases.value(i, true);
        data.frame = frames.value(i);
    }
}

KDataStream &operator<<(KDataStream &s, const KColorThemeMultiStateObjectBase_P &data)
{
    return s << data.currentState << data.numberOfStates << data.colorThemeEnabled << data.primitiveStyle
             << data.states;
}

KDataStream &operator>>(KDataStream &s, KColorThemeMultiStateObjectBase_P &data)
{
    return s >> data.currentState >> data.numberOfStates >> data.colorThemeEnabled >> data.primitiveStyle
           >> data.states;
}
