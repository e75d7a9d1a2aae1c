#include "driverfenmarv2.h"

namespace {

const DriverIdentity fenmarV2Identity = {
    "FBs/FBe", "Fenmar", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,9600,EVEN,7,1",
    {DEVICE_RS232, "COM2", 9600, 7, 0, 2},
    {500, 3, 1, 0},
    1024, 1024, 1024,
};

} // namespace

DriverFenmarV2::DriverFenmarV2()
    : FenmarFbsDriver(fenmarV2Identity, Transport::Serial)
{
}
