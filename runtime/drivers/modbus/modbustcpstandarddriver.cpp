#include "modbustcpstandarddriver.h"

#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "modbusrtuovertcptransport.h"
#include "modbustcptransport.h"

namespace {

ModbusMasterRules mbapRules()
{
    ModbusMasterRules rules;
    rules.pauseBetweenFn6Registers = false;
    rules.texts = ModbusLimitTexts(ModbusLimitTexts::WordCount);
    return rules;
}

} // namespace

ModbusTcpStandardDriver::ModbusTcpStandardDriver(Framing framing, BitAreaBytes bitAreaBytes, QObject *parent)
    : ModbusStandardDriver(bitAreaBytes, parent)
    , m_framing(framing)
{
    setConnection(ModbusAttemptLoop::ConnectEachAttempt);
    setLinkLookup(ByLinkId);
    if (framing == Mbap) {
        setTransport(std::make_unique<ModbusTcpTransport>(m_errors));
        setMasterRules(mbapRules());
        setCommandMark(ModbusAttemptLoop::Prefix);
    } else {
        setTransport(std::make_unique<ModbusRtuOverTcpTransport>(m_errors));
    }
}

bool ModbusTcpStandardDriver::initialize(AbstractDeviceInterface *)
{
    return true;
}

DeviceSetting *ModbusTcpStandardDriver::getDefaultSerialDeviceSetting()
{
    if (m_framing == RtuFrames)
        return ModbusStandardDriver::getDefaultSerialDeviceSetting();
    return new DeviceSetting(DEVICE_TCP, QStringLiteral("COM2"), 9600, 8, 0, 2);
}

DriverSetting *ModbusTcpStandardDriver::getDefaultDriverSetting()
{
    return new DriverSetting(3000, 3, 1, 0);
}

QString ModbusTcpStandardDriver::getStringBasedDefaultDriverSetting()
{
    return m_framing == Mbap ? QStringLiteral("502") : QStringLiteral("23");
}

int ModbusTcpStandardDriver::supportedCommunicationFlags()
{
    return DEVICE_TCP;
}
