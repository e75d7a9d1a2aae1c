#ifndef HITACHIDRIVER_H
#define HITACHIDRIVER_H

#include "driverbase.h"
#include "hitachiaddress.h"

class CommunicatorCommand;

// What the serial and the TCP Hitachi drivers share: the address model, the
// commands they serve, the checks before anything is sent, and the
// channel's own connection state.
class HitachiDriver : public DriverBase
{
    Q_OBJECT

public:
    explicit HitachiDriver(const DriverIdentity &identity);

    // Every address text is taken; what cannot go out is refused by read
    // and write.
    bool validation(const QString &text) override;
    // Bits a byte each, 1 or 0; words as the command's bytes.
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;

    // The most words or bits one command may name.
    static constexpr int MaxLength = 1024;

protected:
    // The area a command goes to, or an invalid one, with the error set,
    // when the command cannot go out (no area, a field that is not six
    // digits of the area, a length outside 1 to MaxLength). Types the
    // driver does not serve give an invalid area with no error.
    HitachiArea plannedArea(const CommunicatorCommand &command);

    // Runs `exchange` in the transport's attempts; true when the last
    // attempt left no error.
    virtual bool runExchanges(AbstractDeviceInterface *channel, const std::function<void()> &exchange) = 0;
    // One read's exchanges: `bits` bits, a byte each, or `words` words, low
    // byte first; empty, with the error set, on a failure.
    virtual QByteArray readBits(AbstractDeviceInterface *channel, const HitachiArea &area, int bits) = 0;
    virtual QByteArray readWords(AbstractDeviceInterface *channel, const HitachiArea &area, int words) = 0;

    // The PLC refused a request with error `code` (the serial NAK's code
    // character, the TCP answer's status byte): its answer, whatever the
    // code, so the request fails alone and is not tried again.
    void failRefusedRequest(int code);
};

// The address text of a bit access: every "." removed.
QString withoutFullStops(const QString &address);
// The words a word command's data takes: a double word two, bytes two a
// word.
int hitachiWordsOf(const CommunicatorCommand &command);
// The data of a word write as whole words, each low byte first: cut or
// padded to the command's size, an odd byte padded with a zero one.
QByteArray hitachiWriteWords(const CommunicatorCommand &command, const QByteArray &data);

#endif // HITACHIDRIVER_H
