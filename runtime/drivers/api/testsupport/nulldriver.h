#ifndef NULLDRIVER_H
#define NULLDRIVER_H

#include "devicetypes.h"
#include "driverinterface.h"

// A driver that answers every call plainly: nothing written or read, no
// error, a TCP device. The drivers of tests derive from it and override
// only what they play.
class NullDriver : public DriverInterface
{
public:
    int totalSize() override { return 0; }
    bool write(AbstractDeviceInterface *, const CommunicatorCommand &, const QByteArray &) override { return false; }
    QByteArray read(AbstractDeviceInterface *, const CommunicatorCommand &) override { return QByteArray(); }
    bool initialize(AbstractDeviceInterface *) override { return true; }
    bool validation(const QString &) override { return true; }
    DeviceSetting *getDefaultSerialDeviceSetting() override { return nullptr; }
    DriverSetting *getDefaultDriverSetting() override { return nullptr; }
    int supportedCommunicationFlags() override { return DEVICE_TCP; }
    void setDebugMode(bool) override {}
    int getBlockAccessSize() override { return 0; }
    int getBitBlockAccessSize() override { return 0; }
    bool hasError() override { return false; }
    QString getLastError() override { return QString(); }
    QObject *getThisObject() override { return nullptr; }
};

#endif // NULLDRIVER_H
