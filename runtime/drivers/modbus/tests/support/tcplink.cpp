/*
 * Completes the device setting before init() receives it; both settings are declared ahead of the
 * channel and so outlive it.
 */
#include "tcplink.h"

TcpLink::TcpLink(quint16 port, int timeoutMs, int retries, int stationId, int delayMs, int linkId,
                 device_type transport)
    : device(transport, QStringLiteral("ETHERNET"), 0, 8, 0, 0)
    , station(timeoutMs, retries, stationId, delayMs)
{
    device.setSocketData({{QStringLiteral("127.0.0.1"), QString::number(port)}});
    device.linkId = linkId;
    channel.init(&device, &station);
}
