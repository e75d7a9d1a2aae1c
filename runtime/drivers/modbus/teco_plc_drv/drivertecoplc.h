#ifndef DRIVERTECOPLC_H
#define DRIVERTECOPLC_H

#include "modbusdriverbase.h"
#include "modbusrtutransport.h"

class ModbusMaster;

// Modbus RTU master for TECO TP03 PLCs, addressed by the PLC's own device
// names (TP03AddressToModbus). Bit devices read and write as coils whatever
// the data type; written data is used as handed in, and register bit
// writes take one byte per bit.
class DriverTecoPlc : public ModbusDriverBase
{
    Q_OBJECT

public:
    DriverTecoPlc();

    QString name() override;
    QString vender() override;
    QString getStringBasedDefaultDriverSetting() override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    bool mapAddress(const CommunicatorCommand &command, QByteArray &area, unsigned short &address);
    QByteArray readOnce(ModbusMaster &master, const CommunicatorCommand &command, const QByteArray &area,
                        unsigned short address);
    bool writeOnce(ModbusMaster &master, const CommunicatorCommand &command, bool coils, unsigned short address,
                   const QByteArray &data);

    ModbusRtuTransport m_transport;
};

#endif // DRIVERTECOPLC_H
