/*
 * Sets the shared Modbus TCP driver to RTU frames and valid bit addresses.
 */
#include "drivermbrtuslaveovertcp.h"

DriverMbRtuSlaveOverTcp::DriverMbRtuSlaveOverTcp()
    : ModbusTcpStandardDriver(RtuFrames, ThroughValidBitAddresses)
{
}

QString DriverMbRtuSlaveOverTcp::name()
{
    return QStringLiteral("Modbus RTU Devices over TCP");
}
