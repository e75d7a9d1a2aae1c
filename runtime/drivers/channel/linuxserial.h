#ifndef LINUXSERIAL_H
#define LINUXSERIAL_H

#include "deviceobject.h"
#include "serialline.h"

struct termios;

// The transport of serial links (RS-232, RS-422, RS-485): a UART device file
// in raw mode, whose parameters follow the channel's io-control codes.
// RS-485 operation and the baud rates the terminal interface lacks go
// through the machine's SerialLine. While open, its device file is listed
// in HeldSerialPorts.
class LinuxSerial : public QObject, public DeviceObject
{
    Q_OBJECT
    Q_INTERFACES(DeviceObject)

public:
    explicit LinuxSerial(SerialLine *line = SerialLine::instance(), QObject *parent = nullptr);
    ~LinuxSerial() override;

    int device_read(char *buf, int len) override;
    int device_wait_readable(int milliseconds) override;
    int device_write(char *buf, int len) override;
    bool device_open(QString path) override;
    void device_close() override;
    bool device_io_ctl(IoCtlMask mask, IoCtlCode code, QVariant &value) override;
    QObject *getThisObject() override;
    void setType(device_type type) override;
    void set485Dir(bool on) override;
    bool wait_until_sent() override;

    // UART number of the line: the last digit of a "/dev/ttyO" path, else -1.
    static int portIndexOf(const QString &path);

private:
    bool openLine(const QString &path);
    bool setRawMode();
    bool controlLine(IoCtlMask mask, IoCtlCode code, QVariant &value);
    bool configureLine(termios &settings, IoCtlCode code, const QVariant &value);
    bool queryLine(const termios &settings, IoCtlCode code, QVariant &value);
    bool setSpecialBaudRate(int baud);
    bool setReadTimeout(const QVariant &value);
    bool flushInput();
    bool hasRs485Control() const;
    void setRs485Mode(bool on);
    void writeRs485Flags(unsigned flags);
    bool failWith(int error);

    SerialLine *m_line;
    int m_portIndex = -1;
    const bool m_x86Panel;
};

#endif // LINUXSERIAL_H
