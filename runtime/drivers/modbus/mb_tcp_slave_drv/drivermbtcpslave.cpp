/*
 * Names the TCP driver, selects MBAP framing and limits byte reads likewise.
 */
#include "drivermbtcpslave.h"

DriverMbTcpSlave::DriverMbTcpSlave()
    : ModbusTcpStandardDriver(Mbap, ThroughValidBitAddresses)
{
}

QString DriverMbTcpSlave::name()
{
    return QStringLiteral("Modbus TCP Devices");
}
