/*
 * Sets up the shared programming-port driver with the FX2N line and the WINMO identity.
 */
#include "driverdpd.h"

DriverDpd::DriverDpd()
    : FxProgPortDriver(fx2nLine(), {"WINMO DPD", "WINMO", DEVICE_RS232 | DEVICE_RS422, {false, false}})
{
}
