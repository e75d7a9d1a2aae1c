#include "driversafembasciislave.h"

DriverSafeMbAsciiSlave::DriverSafeMbAsciiSlave()
    : ModbusAsciiDriver(AsRegisters)
{
}

QString DriverSafeMbAsciiSlave::name()
{
    return QStringLiteral("Modbus ASCII Devices (Not Optimized)");
}
