/*
 * Names the serial driver and limits its byte reads of bit areas to tagged addresses.
 */
#include "drivermbrtuslave.h"

DriverMbRTUSlave::DriverMbRTUSlave()
    : ModbusStandardDriver(ThroughValidBitAddresses)
{
}

QString DriverMbRTUSlave::name()
{
    return QStringLiteral("Modbus RTU Devices");
}
