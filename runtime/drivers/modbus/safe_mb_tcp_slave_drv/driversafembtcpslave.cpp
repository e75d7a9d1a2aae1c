/*
 * Configures the shared Modbus TCP driver for MBAP frames and bare error texts.
 */
#include "driversafembtcpslave.h"

DriverSafeMbTcpSlave::DriverSafeMbTcpSlave()
    : ModbusTcpStandardDriver(Mbap, AsRegisters)
{
    setCommandMark(ModbusAttemptLoop::Bare);
}

QString DriverSafeMbTcpSlave::name()
{
    return QStringLiteral("Modbus TCP Devices (Not Optimized)");
}
