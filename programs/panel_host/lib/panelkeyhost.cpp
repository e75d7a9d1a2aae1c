#include "panelkeyhost.h"

#include "inputpanel.h"
#include "inputpanelcontext.h"
#include "khomekey.h"
#include "systemtagmanager.h"

int PanelKeyHost::visibleKeyboardType() const
{
    const auto *context = qobject_cast<InputPanelContext *>(ApplicationInputContext::application());
    const InputPanel *panel = context ? context->currentVisibleInputPanel() : nullptr;
    return panel ? panel->checkType() : -1;
}

bool PanelKeyHost::isScreenSaverShown() const
{
    const SystemTagManager *systemTags = SystemTagManager::instance();
    return systemTags && systemTags->isScreenSaverOn();
}

void PanelKeyHost::turnOffScreenSaver()
{
    if (SystemTagManager *systemTags = SystemTagManager::instance())
        systemTags->turnOffScreenSaver();
}

void PanelKeyHost::wakeOnHomeKey(KHomeKey *keys, SystemTagManager *systemTags)
{
    QObject::connect(keys, &KHomeKey::keySignal, systemTags, &SystemTagManager::screenSaverTouch);
}
