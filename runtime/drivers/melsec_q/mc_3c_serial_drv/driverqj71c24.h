#ifndef DRIVERQJ71C24_H
#define DRIVERQJ71C24_H

#include "melsecqdriver.h"

// MELSEC Q-series PLCs through a QJ71C24 serial communication module with
// the MC protocol's 3C frame in ASCII, format 4 (sum check, CR LF), on
// RS-232, RS-422 or RS-485, 19200 baud by default. The frame's station is
// the node's, its self-station the panel's; a reply naming another one, or
// with a wrong sum, is refused. Unread input is discarded before every
// request. A read carries at most 64 words or 256 bits, a write 60 words
// or 243 bits (the frame buffers' room).
class DriverQJ71C24 : public MelsecQDriver
{
    Q_OBJECT

public:
    DriverQJ71C24();

protected:
    QByteArray readWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points) override;
    QByteArray readBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, int points) override;
    bool writeWords(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data) override;
    bool writeBits(AbstractDeviceInterface *channel, const MelsecQDevice &device, const QByteArray &data,
                   int count) override;
    bool carries(const MelsecQDevice &device) const override;

private:
    enum { RequestSize = 279, ReplySize = 272 };

    // The station fields of the node's requests.
    struct Route
    {
        quint8 station;
        quint8 selfStation;
    };
    static Route routeOf(AbstractDeviceInterface *channel);

    // Discards unread input and writes the `length` request bytes.
    void send(AbstractDeviceInterface *channel, int length);
    // Receives into the emptied reply buffer the reply of the route's
    // station, `room` bytes at most, past another station's whole one.
    void receiveReplyOf(AbstractDeviceInterface *channel, const Route &route, int room);
    // Receives a read reply of `total` bytes and checks it; false with the
    // error set.
    bool receiveReadReply(AbstractDeviceInterface *channel, const Route &route, int total);
    // Receives a write's acknowledgement; false with the error set.
    bool receiveWriteAck(AbstractDeviceInterface *channel, const Route &route);
    // The first block of a reply came short: "pakcet loss" when some of it
    // came, "PLC no response" when none.
    bool failShortFirstBlock();
    // Passes a reply that starts with STX; a refusal's error code or
    // "invalid response" otherwise.
    bool checkFirstBytes(const Route &route);
    bool checkStations(const Route &route);
    QByteArray valuesOrFail(const QByteArray &values);

    char m_request[RequestSize] = {};
    char m_reply[ReplySize] = {};
    int m_received = 0;
};

#endif // DRIVERQJ71C24_H
