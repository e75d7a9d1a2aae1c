/*
 * Builds the UDP and TCP drivers by handing the shared base an identity and a transport; the two
 * identities differ only in name and device type, not in limits.
 */
#include "drivervigorbinethernet.h"

namespace {

const DriverIdentity vsUdpIdentity = {
    "VS UDP", "Vigor", "1.0.0", DEVICE_UDP,
    "230",
    {DEVICE_UDP, "COM2", 9600, 8, 0, 2},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

const DriverIdentity vsTcpIdentity = {
    "VS TCP", "Vigor", "1.0.0", DEVICE_TCP,
    "230",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 2},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

} // namespace

DriverVigorBin_UDP::DriverVigorBin_UDP()
    : DriverVigorBin(vsUdpIdentity, Transport::Udp)
{
}

DriverVigorBin_TCP::DriverVigorBin_TCP()
    : DriverVigorBin(vsTcpIdentity, Transport::Tcp)
{
}
