#ifndef DRIVERQJ71E71ASCII_H
#define DRIVERQJ71E71ASCII_H

#include "melsecqdriver.h"

// MELSEC Q-series PLCs through a QJ71E71 Ethernet module with MC-protocol
// 3E frames in ASCII on TCP, port 1025 by default. A reply may come in
// several segments: once its head is in, the rest is received. The
// connection handling is the binary driver's. A read carries at most 63
// words or 252 bits (a reply announces at most 256 characters), a write 251
// words or 1004 bits (its frame fits the 1047-byte buffer).
class DriverQJ71E71Ascii : public MelsecQDriver
{
    Q_OBJECT

public:
    DriverQJ71E71Ascii();

protected:
    QByteArray readWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points) override;
    QByteArray readBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points) override;
    bool writeWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data) override;
    bool writeBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data,
                   int count) override;
    bool carries(const MelsecQDevice &device) const override;
    bool beginAttempt(AbstractDeviceInterface *channel) override;

private:
    enum { BufferSize = 1047 };

    // A reply's head as its checker sees it; false for a head to refuse.
    using HeadCheck = bool (*)(const char *reply, int length, int points, int &dataLength, quint16 &endCode);

    // Sends the `length` bytes of the transmit buffer and receives the
    // reply, its head checked by `check` against `points`. False with the
    // error set; the reply stays in the receive buffer.
    bool exchange(AbstractDeviceInterface *channel, int length, HeadCheck check, int points);
    // Receives into the emptied receive buffer while at most the head's 21
    // characters have come; the count.
    int receiveHead(AbstractDeviceInterface *channel);
    // Receives `missing` characters more; the count that came.
    int receiveRest(AbstractDeviceInterface *channel, int missing);
    // Turns the reply's data into values; empty, with the error set and the
    // channel closed, when it is malformed.
    QByteArray valuesOrFail(AbstractDeviceInterface *channel, const QByteArray &values);

    char m_request[BufferSize] = {};
    char m_reply[BufferSize] = {};
    int m_received = 0;
};

#endif // DRIVERQJ71E71ASCII_H
