#ifndef ABSTRACTDEVICEINTERFACE_H
#define ABSTRACTDEVICEINTERFACE_H

#include "devicetypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

class DeviceObject;
class DeviceSetting;
class DriverSetting;

// The device channel a driver is handed: whole-buffer reads and writes,
// parameter control by io-control codes, and the station parameters.
// The order of the operations is part of the plug-in interface: drivers
// built apart from the runtime call through it.
class AbstractDeviceInterface
{
public:
    virtual ~AbstractDeviceInterface() = default;

    virtual int read(char *buf, int len) = 0;
    virtual int readSome(char *buf, int len) = 0;
    virtual int write(char *buf, int len) = 0;
    virtual bool connect() = 0;
    virtual void disconnect() = 0;
    virtual bool init(DeviceSetting *device, DriverSetting *driver) = 0;
    virtual DeviceSetting *getDeviceSetting() = 0;
    virtual DriverSetting *getDriverSetting() = 0;
    virtual bool applyConfig(DriverSetting *setting) = 0;
    virtual bool query(IoCtlCode code, QVariant &value) = 0;
    virtual bool configure(IoCtlCode code, QVariant value) = 0;
    virtual bool setBaudrate(int baud) = 0;
    virtual bool setDeviceType(device_type type) = 0;
    virtual device_type getDeviceType() = 0;
    virtual bool isConnected() = 0;
    virtual bool isSupportBlockRW() = 0;
    virtual int getTimeout() = 0;
    virtual int getRetryTimes() = 0;
    virtual int getStationId() = 0;
    virtual int getHmiStationId() = 0;
    virtual int getDelay() = 0;
    virtual void set485Dir(bool on) = 0;
    virtual void setSocketProperties(const QString &ip, unsigned short port, int index) = 0;
    virtual QString getLastError() = 0;
    virtual bool hasError() = 0;
    virtual void clearError() = 0;
    virtual bool applyDefaultConfig() = 0;
    virtual DeviceObject *createDevice(device_type type) = 0;
};

#define AbstractDeviceInterface_iid "com.veltrane.drivers.DeviceInterface/1.3"
Q_DECLARE_INTERFACE(AbstractDeviceInterface, AbstractDeviceInterface_iid)

#endif // ABSTRACTDEVICEINTERFACE_H
