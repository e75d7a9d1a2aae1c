#ifndef DRIVERHITACHIPLC_H
#define DRIVERHITACHIPLC_H

#include "hitachidriver.h"

#include <QByteArray>

// Hitachi PLCs on a serial line (RS-232, RS-422 or RS-485), with the frames
// of hitachiserialframe.h. Words of WX, WY, WR, WL, WM and TC, bits of X,
// Y, R, L, M and T, and the bit areas also as words (16 bits a word, the
// first address in bit 0). Bytes and double words are made of words (a
// double word's low word first); a bit read answers one byte, 0 or 1, per
// bit, and a bit write sets or clears one bit.
//
// Before its first access, and again after a failed one, the driver runs
// the PLC's four-step handshake. Every exchange is tried 1 + the station's
// retries times: one whose acknowledgement or answer does not arrive
// whole, whose sum is wrong or whose data is not hexadecimal, is a failed
// try and delivers nothing. A request the PLC refuses with NAK 3 (an
// address it does not have) fails alone, untried again. The answer's sum is that of a request: every
// character after STX up to the end of the data.
class DriverHitachiPlc : public HitachiDriver
{
    Q_OBJECT

public:
    DriverHitachiPlc();

    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // The handshake: two requests, each with its poll. The driver counts as
    // connected when the last poll's answer arrives whole.
    void initConnection(AbstractDeviceInterface *channel);
    bool handshakeDone() const { return m_connected; }

private:
    // Opens the channel and, once per call while not connected, shakes
    // hands; then `exchange`. A failure makes the next call shake hands.
    bool runExchanges(AbstractDeviceInterface *channel, const std::function<void()> &exchange) override;

    QByteArray readWords(AbstractDeviceInterface *channel, const HitachiArea &area, int words) override;
    QByteArray readBits(AbstractDeviceInterface *channel, const HitachiArea &area, int bits) override;
    // `words` low byte first.
    bool writeWords(AbstractDeviceInterface *channel, const HitachiArea &area, const QByteArray &words);
    bool writeBits(AbstractDeviceInterface *channel, const HitachiArea &area, int count, const QByteArray &data);

    // Sends `request`, takes the acknowledgement, polls and receives up to
    // `answerSize` characters. Empty, with the error set, unless the
    // acknowledgement and the whole answer arrived; a refusing
    // acknowledgement (NAK) is not polled for.
    QByteArray transact(AbstractDeviceInterface *channel, const QByteArray &request, int answerSize);
    // Writes a request and takes its acknowledgement: what arrived of its
    // two bytes.
    QByteArray sendRequest(AbstractDeviceInterface *channel, const QByteArray &request);
    // Polls for the answer to the last request: what arrived of its
    // `answerSize` characters.
    QByteArray poll(AbstractDeviceInterface *channel, int answerSize);

    bool m_connected = false;
};

#endif // DRIVERHITACHIPLC_H
