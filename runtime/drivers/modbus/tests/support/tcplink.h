#ifndef TCPLINK_H
#define TCPLINK_H

#include "devicesetting.h"
#include "driversetting.h"
#include "interface.h"

// The channel of an Ethernet link to 127.0.0.1:port as link control builds
// it: a TCP channel (or with `transport` DEVICE_UDP a UDP one), left
// closed, with one station's setting applied.
struct TcpLink
{
    explicit TcpLink(quint16 port, int timeoutMs = 1000, int retries = 0, int stationId = 1, int delayMs = 0,
                     int linkId = 1, device_type transport = DEVICE_TCP);

    DeviceSetting device;
    DriverSetting station;
    Interface channel;
};

#endif // TCPLINK_H
