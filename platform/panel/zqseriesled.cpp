#include "zqseriesled.h"

#include "iobridge.h"

void ZQseriesLED::setKeypadLED(bool on)
{
    IoBridge *bridge = IoBridge::instance();
    if (bridge->request(KeypadSwitchRequest, on ? 1 : 0))
        bridge->request(KeypadBrightnessRequest, on ? 255 : 0);
}
