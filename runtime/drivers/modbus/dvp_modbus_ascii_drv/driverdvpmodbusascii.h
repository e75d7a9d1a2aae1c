#ifndef DRIVERDVPMODBUSASCII_H
#define DRIVERDVPMODBUSASCII_H

#include "modbusasciidriver.h"

// Modbus ASCII master for Delta DVP PLCs, addressed by the PLC's own device
// names (DeltaDVPAddressToModbus). Bit devices read as discrete inputs and
// write as coils whatever the data type; the 32-bit high-speed counters
// (HCP) keep a whole value behind each address, one request per counter.
// A failed command's text names its address: "read D100> PLC no response".
class DriverDvpModbusAscii : public ModbusAsciiDriver
{
    Q_OBJECT

public:
    DriverDvpModbusAscii();

    QString name() override;
    QString vender() override;
    QString getStringBasedDefaultDriverSetting() override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // The function 16 request that writes one counter: quantity 1, byte
    // count 4, the value (4 bytes, low byte first) high byte first.
    static int PackWriteHCPCmd(char *buffer, int size, unsigned char station, unsigned short address,
                               const unsigned char *value);

protected:
    QByteArray readOnce(ModbusMaster &master, AbstractDeviceInterface *channel,
                        const CommunicatorCommand &command) override;
    bool writeOnce(ModbusMaster &master, AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                   const QByteArray &data) override;
    // The PLC's own address forms, which read() and write() map (refusing
    // the ones that name nothing) before the Modbus layer sees them.
    bool namesArea(const QString &) const override { return true; }

private:
    bool mapAddress(const CommunicatorCommand &command, bool forInput, QByteArray &area, unsigned short &address);
    // Counter values, 4 bytes each, low byte first.
    QByteArray readHCP(ModbusMaster &master, unsigned short address);
    QByteArray readHCPs(ModbusMaster &master, unsigned short address, int count);
    bool writeHCP(ModbusMaster &master, unsigned short address, const QByteArray &value);
    bool writeHCPs(ModbusMaster &master, unsigned short address, const QByteArray &data);
    void appendCmdToReadCommError(const QString &addressText);
    void appendCmdToWriteCommError(const QString &addressText);
    void prefixError(const char *direction, const QString &addressText);
};

#endif // DRIVERDVPMODBUSASCII_H
