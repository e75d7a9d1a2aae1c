#ifndef DRIVERMKSCONTROLLER_H
#define DRIVERMKSCONTROLLER_H

#include "driverbase.h"

#include <QByteArray>

// MKS MC700 controllers on a serial line (mksframes.h). An address is two
// characters followed by the parameter number in hexadecimal ("PV1A"); the
// parameters hold decimal integers, read as bits, bytes, words, double
// words or texts and written as decimal text. A write the controller
// refuses with NAK fails; eight-byte and bit-run writes are refused without
// an exchange.
class DriverMksController : public DriverBase
{
    Q_OBJECT

public:
    DriverMksController();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    // One poll: the parameter's value, or false with the error set.
    bool poll(AbstractDeviceInterface *channel, const QString &address, qint32 &value);
    // One select and its acknowledgement; ACK is confirmed by a poll.
    void select(AbstractDeviceInterface *channel, const QString &address, qint32 value);
    bool send(AbstractDeviceInterface *channel, const QByteArray &frame);
    QByteArray receiveReply(AbstractDeviceInterface *channel);
};

#endif // DRIVERMKSCONTROLLER_H
