#ifndef DRIVERINTERFACE_H
#define DRIVERINTERFACE_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class AbstractDeviceInterface;
class DeviceSetting;
class DriverSetting;

// A device protocol: turns one CommunicatorCommand into request and reply
// bytes on a device channel. A driver class derives from QObject first and
// from DriverInterface second, and names the interface with Q_INTERFACES.
// The order of the operations is part of the plug-in interface: driver
// libraries built apart from the runtime call through it.
class DriverInterface
{
public:
    // What a failed access (hasError()) says about the device. A refusal is
    // the device's or the driver's "no" to this one address or type: the
    // device answered, or was never asked, and the station is sound. A
    // driver failure is the driver's own: it cannot work (a thread it needs
    // was refused), sends nothing, and the station is in error with it.
    enum class ErrorKind { DeviceFailure, AddressRefused, DriverFailure };

    virtual ~DriverInterface();

    virtual int totalSize() = 0;
    virtual bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                       const QByteArray &data) = 0;
    virtual QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) = 0;
    // Prepares the device once the channel is up.
    virtual bool initialize(AbstractDeviceInterface *channel) = 0;
    virtual bool validation(const QString &text) = 0;
    virtual QString name();
    virtual QString vender();
    virtual QString getVersionNumber();
    // New settings that the caller owns.
    virtual DeviceSetting *getDefaultSerialDeviceSetting() = 0;
    virtual DriverSetting *getDefaultDriverSetting() = 0;
    // "interface,baud,parity,data bits,stop bits", e.g. "RS232,9600,EVEN,7,1".
    virtual QString getStringBasedDefaultDriverSetting();
    // A set of device_type bits.
    virtual int supportedCommunicationFlags() = 0;
    virtual void setDebugMode(bool on) = 0;
    // Most words / bits one block access may carry.
    virtual int getBlockAccessSize() = 0;
    virtual int getBitBlockAccessSize() = 0;
    virtual bool hasError() = 0;
    virtual QString getLastError() = 0;
    virtual QObject *getThisObject() = 0;
    virtual bool isSupportSessionCommand();
    virtual void setSessionCommand(QList<CommunicatorCommand> commands);
    virtual void clearSessionCommand();
    // Told when the link switches to another IP/port pair.
    virtual bool deviceSettingChanged(const DeviceSetting *setting);
    // Whether the device is connected: by default the channel's own state,
    // whoever opened it, so that the link paces the attempts at a device that
    // is gone; a link without a device is always connected. A driver that
    // talks through a connection of its own tells that one's state.
    virtual bool isConnected(AbstractDeviceInterface *channel);
    // The kind of the last access's error; asked only while hasError().
    // A device failure unless the driver tells otherwise.
    virtual ErrorKind lastErrorKind();
};

#define DriverInterface_iid "com.veltrane.drivers.DriverInterface/1.1"
Q_DECLARE_INTERFACE(DriverInterface, DriverInterface_iid)

#endif // DRIVERINTERFACE_H
