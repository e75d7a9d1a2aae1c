#ifndef DRIVERTECOASCIISERVO_H
#define DRIVERTECOASCIISERVO_H

#include "driverbase.h"

#include <QByteArray>
#include <QString>

// TECO TSDA AC servo drives in their ASCII commands (tecoframes.h). "W" and
// a hexadecimal number address a 16-bit parameter ("W21"), "DW" and the
// number a 32-bit one ("DW10"); ".bit" after either addresses bits inside
// the parameter, read, changed and written back for a write. A "W"
// parameter holds two words at most. Accesses are tried 1 + the node's
// retries times; a failure that remains reads "read ADDRESS> reason" or
// "write ADDRESS> reason".
class DriverTecoAsciiServo : public DriverBase
{
    Q_OBJECT

public:
    DriverTecoAsciiServo();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    QByteArray readWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);
    bool writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);

    // One R5 or L5 read: the value, least significant byte first, or empty
    // with the error set.
    QByteArray readParam(AbstractDeviceInterface *channel, quint8 param, bool wide);
    // One W5 or M5 write of the first 2 or 4 bytes of `value`.
    bool writeParam(AbstractDeviceInterface *channel, quint8 param, bool wide, const QByteArray &value);
    bool receiveReadReply(AbstractDeviceInterface *channel, int size, QByteArray &reply);
    void send(AbstractDeviceInterface *channel, const QByteArray &frame);
};

#endif // DRIVERTECOASCIISERVO_H
