#ifndef DRIVERHITACHIPLCETH_H
#define DRIVERHITACHIPLCETH_H

#include "hitachidriver.h"

#include <QByteArray>

// Hitachi PLCs over TCP, with the frames of hitachiethframe.h and the
// address model of the serial driver (hitachiaddress.h): bytes and double
// words are made of words (a double word's low word first), a bit read
// answers one byte, 0 or 1, per bit, and a bit write sets or clears one
// bit. A read longer than one count byte holds (255 bits or words; 15
// words of a bit area, counted in bits) goes out in parts, and so does a
// word write of more than 255 words.
//
// Reads are tried 1 + the station's retries times, each on a connection
// opened when there is none; an answer that does not arrive whole is a
// failed try, and the connection is closed so the next one starts clean.
// A write is made once.
class DriverHitachiPlc_ETH : public HitachiDriver
{
    Q_OBJECT

public:
    DriverHitachiPlc_ETH();

    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    bool runExchanges(AbstractDeviceInterface *channel, const std::function<void()> &exchange) override;
    QByteArray readWords(AbstractDeviceInterface *channel, const HitachiArea &area, int words) override;
    QByteArray readBits(AbstractDeviceInterface *channel, const HitachiArea &area, int bits) override;
    // Sends one request and receives its answer of `dataSize` data bytes;
    // true with them in `data` when it arrived whole.
    bool transact(AbstractDeviceInterface *channel, unsigned char command, const HitachiArea &area, int count,
                  const QByteArray &requestData, int dataSize, QByteArray &data);
};

#endif // DRIVERHITACHIPLCETH_H
