#ifndef MODBUSDRIVERBASE_H
#define MODBUSDRIVERBASE_H

#include "driverinterface.h"
#include "modbuserrorstate.h"

#include <QObject>

// What the serial Modbus master drivers answer alike: sizes, default
// settings of a serial link, the error state and the channel flush on
// start. A driver adds its name, its read and write, and whatever it
// answers differently.
class ModbusDriverBase : public QObject, public DriverInterface
{
    Q_OBJECT
    Q_INTERFACES(DriverInterface)

public:
    explicit ModbusDriverBase(QObject *parent = nullptr);

    int totalSize() override;
    // Discards what the channel received so far; true also without a channel.
    bool initialize(AbstractDeviceInterface *channel) override;
    bool validation(const QString &text) override;
    QString vender() override;
    QString getVersionNumber() override;
    // RS-232 on "COM2", 9600 baud, 8 data bits, one stop bit, even parity.
    DeviceSetting *getDefaultSerialDeviceSetting() override;
    // Time-out 500 ms, 3 retries, station 1, no delay.
    DriverSetting *getDefaultDriverSetting() override;
    QString getStringBasedDefaultDriverSetting() override;
    // RS-232, RS-422 and RS-485.
    int supportedCommunicationFlags() override;
    void setDebugMode(bool on) override;
    // 125 registers and 2000 bits per command.
    int getBlockAccessSize() override;
    int getBitBlockAccessSize() override;
    bool hasError() override;
    QString getLastError() override;
    ErrorKind lastErrorKind() override;
    QObject *getThisObject() override;

    bool isDebugMode() const { return m_debug; }

protected:
    void setCommError(const QString &text) { m_errors.set(text); }

    ModbusErrorState m_errors;

private:
    bool m_debug = false;
};

#endif // MODBUSDRIVERBASE_H
