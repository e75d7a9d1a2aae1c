#ifndef TESTCHANNEL_H
#define TESTCHANNEL_H

#include "abstractdeviceinterface.h"
#include "devicesetting.h"

#include <QString>
#include <QVariant>

// The ground of the device channels that tests hand a driver: a connected
// serial line of no faults, of `setting`, that takes every setting asked
// of it. A test channel says how bytes come and go and overrides what it
// needs to differ.
class TestChannel : public AbstractDeviceInterface
{
public:
    explicit TestChannel(const DeviceSetting &setting = DeviceSetting(DEVICE_RS232, QStringLiteral("COM1"), 115200,
                                                                      8, 0, 0))
        : deviceSetting(setting)
    {
    }

    DeviceSetting deviceSetting;

    int readSome(char *buf, int len) override { return read(buf, len); }
    bool connect() override { return true; }
    void disconnect() override {}
    bool init(DeviceSetting *, DriverSetting *) override { return true; }
    DeviceSetting *getDeviceSetting() override { return &deviceSetting; }
    DriverSetting *getDriverSetting() override { return nullptr; }
    bool applyConfig(DriverSetting *) override { return true; }
    bool query(IoCtlCode, QVariant &) override { return false; }
    bool configure(IoCtlCode, QVariant) override { return true; }
    bool setBaudrate(int) override { return true; }
    bool setDeviceType(device_type) override { return true; }
    device_type getDeviceType() override { return deviceSetting.deviceType; }
    bool isConnected() override { return true; }
    bool isSupportBlockRW() override { return true; }
    int getTimeout() override { return 100; }
    int getRetryTimes() override { return 0; }
    int getStationId() override { return 0; }
    int getHmiStationId() override { return 0; }
    int getDelay() override { return 0; }
    void set485Dir(bool) override {}
    void setSocketProperties(const QString &, unsigned short, int) override {}
    QString getLastError() override { return QString(); }
    bool hasError() override { return false; }
    void clearError() override {}
    bool applyDefaultConfig() override { return true; }
    DeviceObject *createDevice(device_type) override { return nullptr; }
};

#endif // TESTCHANNEL_H
