#ifndef DRIVERMELSECQSERIAL_H
#define DRIVERMELSECQSERIAL_H

#include "driverbase.h"
#include "qserialdevices.h"
#include "qserialframe.h"

#include <QByteArray>

// MELSEC Q-series CPUs on their serial port (RS-232, RS-422 or RS-485,
// 19200 baud 8O1 by default), one device access a request, in DLE-framed
// binary frames. Before its first access the driver runs a start-up
// exchange at 9600 baud in which the CPU names its kind, then sets the
// line's own rate back; a read that hears nothing in its last attempt runs
// it again at the next access. An address is refused before anything is
// sent when no device row takes it or its number exceeds 65535. Reads hand
// over the reply's data as the CPU sends them (words low byte first), cut
// to the command's size; a reply short of that is refused.
class DriverMelsecQSerial : public DriverBase
{
    Q_OBJECT

public:
    DriverMelsecQSerial();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // The kind of CPU the last start-up exchange found (1 or 2), -1 before
    // one succeeded.
    int cpuKind() const { return m_cpuKind; }

private:
    // Whether the command may go on: a served data type, a device address,
    // and a CPU through the start-up exchange; false with the error set,
    // or without one for a data type the driver does not serve.
    bool prepare(AbstractDeviceInterface *channel, const CommunicatorCommand &command, QSerialDevice &device);
    // Whether `reply` is the CPU's refusal of the request: then refused with
    // its end code, for that command alone.
    bool refused(const QByteArray &reply);
    // The start-up exchange; false with the error set.
    bool initCom(AbstractDeviceInterface *channel);
    // Sends the request on a line cleared for it (nothing when it did not
    // go quiet: the reply then fails).
    void send(AbstractDeviceInterface *channel, const QByteArray &request);
    // Receives a start-up reply into the emptied buffer, chunk by chunk:
    // until DLE ETX, silence or a full buffer.
    QByteArray receiveStartupReply(AbstractDeviceInterface *channel);
    // Receives a reply frame, from its DLE STX to its sum, or what came
    // instead (see receiveStationFrame).
    QByteArray receiveReply(AbstractDeviceInterface *channel);

    char m_reply[QSerialReplySize] = {};
    bool m_initialised = false;
    int m_cpuKind = -1;
};

#endif // DRIVERMELSECQSERIAL_H
