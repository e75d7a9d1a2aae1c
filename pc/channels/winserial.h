#ifndef WINSERIAL_H
#define WINSERIAL_H

#include "deviceobject.h"
#include "serialportapi.h"

#include <memory>

// The serial transport of the PC runtime (RS-232, RS-422, RS-485 links):
// a COM port opened by name ("COM3"), whose line settings, time-out and
// purges follow the channel's io-control codes. Its error numbers are the
// Windows ones (PortError). RS-485 direction is the port's RTS toggle,
// switched on by setType(DEVICE_RS485).
//
// Reads, writes and io-controls run under the device lock; a read holds it
// no longer than the port's time-out, and a close ends a read that waits.
class WinSerial : public QObject, public DeviceObject
{
    Q_OBJECT
    Q_INTERFACES(DeviceObject)

public:
    // Without a port the transport uses the machine's COM ports.
    explicit WinSerial(std::unique_ptr<SerialPortApi> port = nullptr, QObject *parent = nullptr);
    ~WinSerial() override;

    // The device path a port name opens: "\\.\" and the name, uncut.
    static QString devicePathOf(const QString &portName);

    int device_read(char *buf, int len) override;
    int device_wait_readable(int milliseconds) override;
    int device_write(char *buf, int len) override;
    bool device_open(QString portName) override;
    void device_close() override;
    bool device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value) override;
    QObject *getThisObject() override;
    void setType(device_type type) override;

private:
    bool lineSetting(IoCtlMask mask, IoCtlCode code, QVariant &value);
    bool timeout(IoCtlMask mask, QVariant &value);
    bool bytesWaiting(IoCtlMask mask, QVariant &value);
    bool purge();
    bool setRtsToggle();
    bool keepError(bool succeeded);

    std::unique_ptr<SerialPortApi> m_port;
};

#endif // WINSERIAL_H
