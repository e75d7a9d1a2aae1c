#ifndef MODBUSASCIIDRIVER_H
#define MODBUSASCIIDRIVER_H

#include "modbusstandarddriver.h"

// A Modbus master on a serial line with ASCII framing (ModbusAsciiTransport)
// and the ASCII drivers' dispatch (ModbusAsciiCommands). Failures keep the
// text of the failed request, unmarked. Requests stay within what a
// 514-character frame holds: reads of 125 registers or 2000 bits, writes
// of 123 registers or 1968 coils; larger reads are refused unsent, larger
// writes go out as several requests.
class ModbusAsciiDriver : public ModbusStandardDriver
{
    Q_OBJECT

public:
    explicit ModbusAsciiDriver(BitAreaBytes bitAreaBytes, QObject *parent = nullptr);

    int totalSize() override;
    // True; the channel is left as it is.
    bool initialize(AbstractDeviceInterface *channel) override;
    // RS-485 on "COM2", 9600 baud, 8 data bits, one stop bit, no parity.
    DeviceSetting *getDefaultSerialDeviceSetting() override;
    QString getStringBasedDefaultDriverSetting() override;
    // 1024 registers and 1024 bits per command.
    int getBlockAccessSize() override;
    int getBitBlockAccessSize() override;

    static ModbusMasterRules masterRules();

protected:
    QByteArray readOnce(ModbusMaster &master, AbstractDeviceInterface *channel,
                        const CommunicatorCommand &command) override;
    bool writeOnce(ModbusMaster &master, AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                   const QByteArray &data) override;
    // Any D area as well: the ASCII dialect reads bits of it as inputs.
    bool namesArea(const QString &addressText) const override;
};

#endif // MODBUSASCIIDRIVER_H
