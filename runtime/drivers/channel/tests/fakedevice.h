#ifndef FAKEDEVICE_H
#define FAKEDEVICE_H

#include "deviceobject.h"
#include "interface.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A transport that plays back prescribed reads and write sizes and records
// what the channel asks of it.
class FakeDevice : public QObject, public DeviceObject
{
    Q_OBJECT
    Q_INTERFACES(DeviceObject)

public:
    struct Control
    {
        IoCtlMask mask;
        IoCtlCode code;
        QVariant value;
    };

    int device_read(char *buf, int len) override;
    int device_write(char *buf, int len) override;
    bool device_open(QString target) override;
    void device_close() override;
    bool device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value) override;
    QObject *getThisObject() override { return this; }
    void setType(device_type type) override { types.append(type); }
    void set485Dir(bool on) override { events.append(on ? "dir+" : "dir-"); }
    bool wait_until_sent() override;

    void setError(int error) { m_error = error; }

    // Each read hands out the next chunk; none left reads 0.
    QList<QByteArray> readChunks;
    // Each write takes at most this many bytes; 0 fails the write with -1.
    int writeChunk = 1 << 20;
    QByteArray written;
    QStringList openTargets;
    QList<Control> controls;
    QList<IoCtlCode> failingCodes;
    QVariant queryAnswer;
    QList<device_type> types;
    QStringList events;
    int closes = 0;
    bool openResult = true;
};

// A channel whose transports are FakeDevices.
class FakeDeviceInterface : public Interface
{
public:
    DeviceObject *createDevice(device_type type) override;
    FakeDevice *device = nullptr;
};

#endif // FAKEDEVICE_H
