/*
 * Streams the look of one state field by field, the number first, then fill, line, font and frame.
 * Both operators must keep the same order, or every field after the difference is misread.
 */
#include "ktmdata.h"

#include "kdatastream.h"

KDataStream &operator<<(KDataStream &s, const KTMData &data)
{
    return s << data.stateNumber << data.fillBrush << data.fillBrushBlink << data.fillBlinkTime
             << data.fillPhase << data.linePen << data.linePenBlink << data.lineBlinkTime
             << data.linePhase << data.fontPen << data.fontPenBlink << data.fontBlinkTime
             << data.fontPhase << data.frame;
}

KDataStream &operator>>(KDataStream &s, KTMData &data)
{
    return s >> data.stateNumber >> data.fillBrush >> data.fillBrushBlink >> data.fillBlinkTime
           >> data.fillPhase >> data.linePen >> data.linePenBlink >> data.lineBlinkTime
           >> data.linePhase >> data.fontPen >> data.fontPenBlink >> data.fontBlinkTime
           >> data.fontPhase >> data.frame;
}
