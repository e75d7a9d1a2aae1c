#ifndef DEVICEOBJECT_H
#define DEVICEOBJECT_H

#include "devicetypes.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

// The transport under a device channel: a serial line or a socket. It keeps
// the system error number of its last failing call, which the channel shows
// to the driver. A concrete transport derives from QObject first.
// The order of the operations is part of the plug-in interface.
class DeviceObject
{
public:
    virtual ~DeviceObject();

    virtual int device_read(char *buf, int len) = 0;
    virtual int device_write(char *buf, int len) = 0;
    virtual bool device_open(QString target) = 0;
    virtual void device_close() = 0;
    virtual int device_error();
    virtual bool device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value) = 0;
    virtual QObject *getThisObject() = 0;
    virtual void setType(device_type type) = 0;
    virtual void set485Dir(bool on);
    virtual bool wait_until_sent();
    // Waits until a read would find bytes, at most `milliseconds` (0 only
    // looks). Answers > 0 when bytes wait, 0 when the time ran out (error
    // EAGAIN), < 0 on failure (error stored). A transport that cannot tell
    // answers 1 and leaves the waiting to its read.
    virtual int device_wait_readable(int milliseconds);

    // The error of a stream whose peer ended the connection: there is no
    // system error number for it.
    static constexpr int PeerClosedError = -1;

    // Target of the last open: the path a serial line tried last, the open
    // string of a socket's last successful connection.
    QString deviceName() const { return m_name; }

protected:
    // device_wait_readable on a descriptor.
    int waitForInput(int descriptor, int milliseconds);

    QString m_name;
    int m_descriptor = -1;
    int m_error = 0;
    device_type m_type = DEVICE_NONE;
    QMutex m_lock;
};

#define DeviceObject_iid "com.veltrane.drivers.DeviceInterface/1.1"
Q_DECLARE_INTERFACE(DeviceObject, DeviceObject_iid)

#endif // DEVICEOBJECT_H
