#include "driverfx2n.h"

DriverFX2N::DriverFX2N()
    : FxProgPortDriver(fx2nLine(), {"Mitsubishi FX2N Series", "Mitsubishi", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
                                    {true, true}})
{
}
