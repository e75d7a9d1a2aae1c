#ifndef KTMDATA_H
#define KTMDATA_H

#include "kbrush.h"
#include "kpen.h"
#include "kstyleoptionframev3.h"

class KDataStream;

// The look of one state of a multi-state widget. A phase is true while the
// normal brush or pen shows and false while its blink variant shows.
struct KTMData
{
    explicit KTMData(int state = 0) : stateNumber(state) {}

    int stateNumber;
    KBrush fillBrush;
    KBrush fillBrushBlink;
    int fillBlinkTime = 0;
    bool fillPhase = true;
    KPen linePen;
    KPen linePenBlink;
    int lineBlinkTime = 0;
    bool linePhase = true;
    KPen fontPen;
    KPen fontPenBlink;
    int fontBlinkTime = 0;
    bool fontPhase = true;
    KStyleOptionFrameV3 frame;
};

KDataStream &operator<<(KDataStream &s, const KTMData &data);
KDataStream &operator>>(KDataStream &s, KTMData &data);

#endif // KTMDATA_H
