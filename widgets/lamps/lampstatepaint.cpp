#include "lampstatepaint.h"

#include "ktmdata.h"

#include "kcolormapping.h"
#include "kcontrolmultistatebaseobject.h"
#include "ktwostatebuttonface.h"
#include "lampstates.h"
#include "statebody.h"

#include <QPainter>

namespace LampStatePaint {

namespace {

// The theme colour of a two-state button's first state.
constexpr int UnstyledStateColour = 24;

} // namespace

KBrush stateFill(const KControlMultiStateBaseObject &control, int state, const KBrush &own)
{
    if (control.themeStates().find(state))
        return own;
    KBrush unstyled;
    unstyled.setKColor(KColor(UnstyledStateColour));
    return unstyled;
}

int beginPaint(KControlMultiStateBaseObject &control, KLampStates &states, bool &firstPaint, QPaintEvent *event)
{
    const int s = control.currentControlState();
    if (firstPaint) {
        StateBody::startBlinking(control, s);
        states.forgetTextImage();
        firstPaint = false;
    }
    control.setAutoFillBackground(false);
    // Built from a form (in the editor, say), the control has no states
    // until its screen is compiled: it shows the look of its first state.
    if (states.count() == 0)
        return 0;
    if (s < 0 || s >= states.count()) {
        control.paintNullState(event);
        return -1;
    }
    return s;
}

int paintBody(QPainter &painter, KControlMultiStateBaseObject &control, KLampStates &states, int state)
{
    const QRect R(0, 0, control.width() - 1, control.height() - 1);
    painter.setRenderHint(QPainter::Antialiasing);
    KColorMapping *theme = control.defaultColorTheme();
    // A state without a look of its own (a control not yet compiled) is
    // filled like a button's first state.
    KBrush fill = stateFill(control, state, control.currentFillBrush());
    KPen line = control.currentLinePen();
    painter.setBrush(theme->generateBrush(fill, R));
    painter.setPen(theme->generatePen(line, R));
    return StateBody::paint(painter, control, state, R, R, states.getKIcon(state).getIcon());
}

bool paintImageText(QPainter &painter, KLampStates &states, int state)
{
    if (!states.isImageText(state))
        return false;
    const QImage image = states.textImage(state);
    if (!image.isNull())
        KTwoStateButtonFace::drawTextImage(image, states.paintingTextColor(state), painter, 0, 0);
    return true;
}

} // namespace LampStatePaint
