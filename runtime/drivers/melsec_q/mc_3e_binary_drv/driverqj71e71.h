#ifndef DRIVERQJ71E71_H
#define DRIVERQJ71E71_H

#include "melsecqdriver.h"

// MELSEC Q-series PLCs through a QJ71E71 Ethernet module (or any station
// answering MC-protocol 3E frames in binary) on TCP, port 5002 by default.
// The driver opens a closed connection before each attempt and closes it
// after a failed send or a short or malformed reply; a refusal by end code
// keeps it. Devices outside the binary code table are sent with code 0 for
// the PLC to judge.
class DriverQJ71E71 : public MelsecQDriver
{
    Q_OBJECT

public:
    DriverQJ71E71();

protected:
    QByteArray readWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points) override;
    QByteArray readBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points) override;
    bool writeWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data) override;
    bool writeBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data,
                   int count) override;
    bool carries(const MelsecQDevice &device) const override;
    bool beginAttempt(AbstractDeviceInterface *channel) override;

private:
    // Sends the request and receives a reply of at most `capacity` bytes;
    // `data` is what follows the end code. False with the error set.
    bool exchange(AbstractDeviceInterface *channel, const QByteArray &request, int capacity, QByteArray &data);
    // Fails the read when the reply brought fewer than `expected` data bytes.
    bool holds(AbstractDeviceInterface *channel, const QByteArray &data, int expected);
};

#endif // DRIVERQJ71E71_H
