#include "driverfx2n.h"

namespace {

const DriverIdentity fx2nIdentity = {
    "Mitsubishi FX2N Series",
    "Mitsubishi",
    "1.0.0",
    DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS422,9600,EVEN,7,1",
    {DEVICE_RS422, "COM2", 9600, 7, 0, 2},
    {500, 3, 0, 0},
    62,
    496,
    86998,
};

} // namespace

DriverFX2N::DriverFX2N()
    : Fx2nProgPortDriver(fx2nIdentity, {true, true})
{
}
