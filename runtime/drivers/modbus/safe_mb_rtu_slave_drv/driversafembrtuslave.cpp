/*
 * Configures the shared serial Modbus driver to read byte commands as registers.
 */
#include "driversafembrtuslave.h"

DriverSafeMbRTUSlave::DriverSafeMbRTUSlave()
    : ModbusStandardDriver(AsRegisters)
{
}

QString DriverSafeMbRTUSlave::name()
{
    return QStringLiteral("Modbus RTU Devices (Not Optimized)");
}
