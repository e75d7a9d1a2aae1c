#ifndef MINIMALDRIVER_H
#define MINIMALDRIVER_H

#include "driverinterface.h"

#include <QObject>

// A driver that implements only what every driver must, so that all the
// interface's defaults show.
class MinimalDriver : public QObject, public DriverInterface
{
    Q_OBJECT
    Q_INTERFACES(DriverInterface)

public:
    int totalSize() override { return 1000; }
    bool write(AbstractDeviceInterface *, const CommunicatorCommand &, const QByteArray &) override { return true; }
    // Answers the command's key, so a caller can see the call arrive.
    QByteArray read(AbstractDeviceInterface *, const CommunicatorCommand &command) override
    {
        return command.stringKey().toLatin1();
    }
    bool initialize(AbstractDeviceInterface *) override { return true; }
    bool validation(const QString &) override { return false; }
    DeviceSetting *getDefaultSerialDeviceSetting() override;
    DriverSetting *getDefaultDriverSetting() override;
    int supportedCommunicationFlags() override { return 112; }
    void setDebugMode(bool) override {}
    int getBlockAccessSize() override { return 125; }
    int getBitBlockAccessSize() override { return 2008; }
    bool hasError() override { return false; }
    QString getLastError() override { return QString(); }
    QObject *getThisObject() override { return this; }
};

#endif // MINIMALDRIVER_H
