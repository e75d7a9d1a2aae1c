#ifndef PANELKEYHOST_H
#define PANELKEYHOST_H

#include "hardwarekeyhost.h"

// What the hardware keys ask of the host: the kind of the keyboard that the
// application's input context shows. The runtime has no screen saver yet.
class PanelKeyHost : public HardwareKeyHost
{
public:
    int visibleKeyboardType() const override;
    bool isScreenSaverShown() const override { return false; }
    void turnOffScreenSaver() override {}
};

#endif // PANELKEYHOST_H
