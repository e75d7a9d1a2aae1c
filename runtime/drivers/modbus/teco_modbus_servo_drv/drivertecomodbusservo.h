#ifndef DRIVERTECOMODBUSSERVO_H
#define DRIVERTECOMODBUSSERVO_H

#include "modbusdriverbase.h"
#include "modbusrtutransport.h"
#include "tecoservoregisters.h"

#include <functional>

class ModbusMaster;
struct ModbusAddress;

// Modbus RTU master for TECO servo drives. Holding registers 60000 to
// 60010 live in the driver: one write to 60010 sets register 1300 of up to
// eight drives one after the other (TecoServoRegisters), and a read of
// 60010 brings it back from one drive. Bit writes carry one byte per bit,
// written data is used as handed in, and byte reads of every area read
// registers.
class DriverTecoModbusServo : public ModbusDriverBase
{
    Q_OBJECT

public:
    DriverTecoModbusServo();

    QString name() override;
    QString getStringBasedDefaultDriverSetting() override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    const TecoServoRegisters &specialRegisters() const { return m_specialRegisters; }

private:
    enum class WriteFunction { Fn16, Fn6 };

    QByteArray readOnce(ModbusMaster &master, const CommunicatorCommand &command, const ModbusAddress &address);
    bool writeOnce(ModbusMaster &master, const CommunicatorCommand &command, const ModbusAddress &address,
                   const QByteArray &data, int &stationsDone);
    bool writeBits(ModbusMaster &master, const CommunicatorCommand &command, const ModbusAddress &address,
                   const QByteArray &data, int &stationsDone);
    bool writeWords(ModbusMaster &master, const CommunicatorCommand &command, const ModbusAddress &address,
                    const QByteArray &data, int &stationsDone);

    QByteArray readSpecialHRWords(ModbusMaster &master, const QByteArray &area, unsigned short offset, int count);
    bool writeSpecialHRWords(ModbusMaster &master, unsigned short offset, const QByteArray &data,
                             int &stationsDone, WriteFunction function);
    bool writeSpecialHRbit(ModbusMaster &master, unsigned short offset, unsigned char bit, const QByteArray &data,
                           int &stationsDone, WriteFunction function);
    // Register 1300 of the listed stations from `stationsDone` on.
    bool broadcast(ModbusMaster &master, int &stationsDone, const std::function<bool(unsigned char)> &writeStation);
    bool refuse(const char *kind, const CommunicatorCommand &command);

    ModbusRtuTransport m_transport;
    TecoServoRegisters m_specialRegisters;
};

#endif // DRIVERTECOMODBUSSERVO_H
