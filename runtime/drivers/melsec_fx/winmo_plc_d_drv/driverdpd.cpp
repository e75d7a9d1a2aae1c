#include "driverdpd.h"

namespace {

const DriverIdentity dpdIdentity = {
    "WINMO DPD",
    "WINMO",
    "1.0.0",
    DEVICE_RS232 | DEVICE_RS422,
    "RS422,9600,EVEN,7,1",
    {DEVICE_RS422, "COM2", 9600, 7, 0, 2},
    {500, 3, 0, 0},
    62,
    496,
    86998,
};

} // namespace

DriverDpd::DriverDpd()
    : Fx2nProgPortDriver(dpdIdentity, {false, false})
{
}
