#ifndef PANELKEYHOST_H
#define PANELKEYHOST_H

#include "hardwarekeyhost.h"

class KHomeKey;
class SystemTagManager;

// What the hardware keys ask of the host: the kind of the keyboard that the
// application's input context shows, and the system tags' screen saver,
// which any key ends.
class PanelKeyHost : public HardwareKeyHost
{
public:
    int visibleKeyboardType() const override;
    bool isScreenSaverShown() const override;
    void turnOffScreenSaver() override;

    // The home key ends the screen saver too, besides firing its action.
    static void wakeOnHomeKey(KHomeKey *keys, SystemTagManager *systemTags);
};

#endif // PANELKEYHOST_H
