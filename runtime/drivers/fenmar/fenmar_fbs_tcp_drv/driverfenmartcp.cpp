#include "driverfenmartcp.h"

namespace {

const DriverIdentity fenmarTcpIdentity = {
    "FBs/FBe TCP", "Fenmar", "1.0.0", DEVICE_TCP,
    "500",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 0},
    {500, 3, 1, 0},
    1024, 1024, 1024,
};

} // namespace

DriverFenmarTCP::DriverFenmarTCP()
    : FenmarFbsDriver(fenmarTcpIdentity, Transport::Tcp)
{
}
