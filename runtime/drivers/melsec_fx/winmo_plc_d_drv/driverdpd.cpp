#include "driverdpd.h"

DriverDpd::DriverDpd()
    : Fx2nProgPortDriver(lineIdentity("WINMO DPD", "WINMO", DEVICE_RS232 | DEVICE_RS422), {false, false})
{
}
