/*
 * Sets the shared Modbus ASCII driver to valid bit addresses and names it.
 */
#include "drivermbasciislave.h"

DriverMbAsciiSlave::DriverMbAsciiSlave()
    : ModbusAsciiDriver(ThroughValidBitAddresses)
{
}

QString DriverMbAsciiSlave::name()
{
    return QStringLiteral("Modbus ASCII Devices");
}
