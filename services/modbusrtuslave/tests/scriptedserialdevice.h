#ifndef SCRIPTEDSERIALDEVICE_H
#define SCRIPTEDSERIALDEVICE_H

#include "deviceobject.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QWaitCondition>

// A serial line played by the test: the bytes it feeds are read as they
// would come off the port (a read waits up to the read time-out set with
// io-control 10 and answers what is there), and every call the slave makes
// is recorded, writes as hex. Safe to feed and inspect from the test's
// thread while the slave reads in its own.
class ScriptedSerialDevice : public QObject, public DeviceObject
{
    Q_OBJECT
    Q_INTERFACES(DeviceObject)

public:
    void feed(const QByteArray &bytes);
    // Bytes fed and not read yet.
    int unread() const;
    // The next frame written (or chunk, on RS-485); empty when none came in `ms`.
    QByteArray nextWrite(int ms = 3000);
    QStringList calls() const;

    // The open fails; the io-control `failingCode` (0: none) fails.
    void setFailingOpen(bool failing);
    void setFailingControl(int code);
    // A write takes at most `bytes` (0: the write takes nothing).
    void setWriteLimit(int bytes);
    // The line goes away (every wait fails at once, the port does not
    // open) or comes back.
    void setGone(bool gone);
    int opens() const;

    int device_read(char *buf, int len) override;
    int device_wait_readable(int milliseconds) override;
    int device_write(char *buf, int len) override;
    bool device_open(QString target) override;
    void device_close() override;
    bool device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value) override;
    QObject *getThisObject() override { return this; }
    void setType(device_type type) override;
    void set485Dir(bool on) override;
    bool wait_until_sent() override;

private:
    void record(const QString &call);

    mutable QMutex m_script;
    QWaitCondition m_changed;
    QByteArray m_input;
    QList<QByteArray> m_writes;
    QStringList m_calls;
    int m_readTimeoutMs = 0;
    bool m_failingOpen = false;
    int m_failingControl = 0;
    int m_writeLimit = -1;
    bool m_gone = false;
};

#endif // SCRIPTEDSERIALDEVICE_H
