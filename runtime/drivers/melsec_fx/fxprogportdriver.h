#ifndef FXPROGPORTDRIVER_H
#define FXPROGPORTDRIVER_H

#include "driverbase.h"
#include "fxlines.h"

#include <QByteArray>

class CommunicatorCommand;

// What the plug-ins of one line differ in.
struct FxBehaviour
{
    // The first call after a failed one begins with the inquiry handshake.
    bool inquiryAfterFailure;
    // Byte data is cut or padded to the command's length before it is
    // written; otherwise the count is the size of the data handed in.
    bool fitsByteWrites;
};

// One plug-in of a line: how it names itself, its line types, its ways.
struct FxModel
{
    const char *name;
    const char *vender;
    int communicationFlags;
    FxBehaviour behaviour;
};

// The FX programming-port driver of one line of controllers: address texts
// of the line's device table, one request per read or write (one force per
// bit of a bit write), at most 62 bytes or 496 bits each, and the line's
// ENQ handshake. A bit read returns one byte (1 or 0) per bit; bytes, words
// and double words travel in device memory order, low byte first. A command
// that does not fit its device or one request is refused whole before
// anything is sent.
class FxProgPortDriver : public DriverBase
{
    Q_OBJECT

public:
    FxProgPortDriver(const FxLine &line, const FxModel &model);

    // What a plug-in of `line` answers: RS-422 9600 7E1 (on COM2 where the
    // line proposes a port), 500 ms, 3 retries, 62 bytes or 496 bits a
    // request; it names itself.
    static DriverIdentity lineIdentity(const FxLine &line, const FxModel &model);

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    // Up to three inquiries; false with the line's inquiry failure when none
    // was acknowledged. True at once for a line without the handshake.
    bool initialize(AbstractDeviceInterface *channel) override;

    // One request each, no retry.
    QByteArray readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readDWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    // Forces the command's length of bits (at least one) from its address,
    // bit i of `data` (least significant bit of byte 0 first) for number
    // address + i, the station's delay between them; stops at the first
    // force not acknowledged.
    bool writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);
    bool writeBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);
    bool writeWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);
    bool writeDWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);

    // Judges a read reply; false with the error set.
    bool checkReadResponse(const char *reply, unsigned received, unsigned expected);

private:
    QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);
    // A byte, word or double-word read of the command's length units of
    // `unitBytes` bytes, decoded `digits` hex digits at a time.
    QByteArray readBlock(AbstractDeviceInterface *channel, const CommunicatorCommand &command, int unitBytes,
                         const char *unitName, int digits);
    bool writeBlock(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data,
                    int unitBytes, const char *unitName);
    bool writeBit(AbstractDeviceInterface *channel, unsigned short bitNumber, bool on);
    // Sends a read request; true with the reply (and a zero behind it) in
    // `reply` when it passed the check.
    bool exchangeRead(AbstractDeviceInterface *channel, const QByteArray &request, QByteArray &reply);
    // Sends a write or force request; true when it was acknowledged.
    bool exchangeWrite(AbstractDeviceInterface *channel, const QByteArray &request);
    // Sends `request` on a line cleared of what an earlier exchange left;
    // false, unsent, when the line did not go quiet.
    bool send(AbstractDeviceInterface *channel, const QByteArray &request);
    // Sets the error of a refused command; false, for returning.
    bool refuse(const QString &text);
    // The last access failed on the line, not by a refusal: the PLC is
    // asked again before the next.
    bool lineFailedLast();

    const FxLine &m_line;
    const FxBehaviour m_behaviour;
};

#endif // FXPROGPORTDRIVER_H
