/*
 * Sets up the shared Modbus TCP driver for RTU frames; the constructor body then installs its own
 * transport and master rules.
 */
#include "driversafembrtuslaveovertcp.h"

#include "driversetting.h"
#include "modbusrtuovertcptransport.h"

DriverSafeMbRtuSlaveOverTcp::DriverSafeMbRtuSlaveOverTcp()
    : ModbusTcpStandardDriver(RtuFrames, AsRegisters)
{
    // The transport reports into m_errors, which the base class has already constructed here.
    setTransport(std::make_unique<ModbusRtuOverTcpTransport>(m_errors, ModbusRtuOverTcpTransport::ChannelError));
    ModbusMasterRules rules;
    rules.pauseBetweenFn6Registers = false;
    setMasterRules(rules);
}

QString DriverSafeMbRtuSlaveOverTcp::name()
{
    return QStringLiteral("Modbus RTU Devices over TCP (Not Optimized)");
}

DriverSetting *DriverSafeMbRtuSlaveOverTcp::getDefaultDriverSetting()
{
    return new DriverSetting(500, 3, 1, 0);
}
