/*
 * Tells the kind of keyboard shown, or -1 without an InputPanelContext or a visible panel.
 */
#include "panelkeyhost.h"

#include "inputpanel.h"
#include "inputpanelcontext.h"

int PanelKeyHost::visibleKeyboardType() const
{
    const auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    const InputPanel *panel = context ? context->currentVisibleInputPanel() : nullptr;
    return panel ? panel->checkType() : -1;
}
