#ifndef FX2NPROGPORTDRIVER_H
#define FX2NPROGPORTDRIVER_H

#include "driverbase.h"
#include "fxdevicetable.h"

#include <QByteArray>

class CommunicatorCommand;

// What the plug-ins that speak the FX2N command set differ in.
struct Fx2nBehaviour
{
    // The first call after a failed one begins with the inquiry handshake.
    bool inquiryAfterFailure;
    // Byte data is cut or padded to the command's length before it is
    // written; otherwise the count is the size of the data handed in.
    bool fitsByteWrites;
};

// The FX2N programming-port driver: address texts of the FX2N device table,
// one request per read or write (one force per bit of a bit write), at most
// 62 bytes or 496 bits each, and the ENQ handshake. A bit read returns one
// byte (1 or 0) per bit; bytes, words and double words travel in device
// memory order, low byte first. A command that does not fit its device or
// one request is refused whole before anything is sent.
class Fx2nProgPortDriver : public DriverBase
{
    Q_OBJECT

public:
    Fx2nProgPortDriver(const DriverIdentity &identity, const Fx2nBehaviour &behaviour);

    // What every plug-in of the FX2N line answers: RS-422 9600 7E1 on COM2,
    // 500 ms, 3 retries, 62 bytes or 496 bits a request; it names itself.
    static DriverIdentity lineIdentity(const char *name, const char *vender, int communicationFlags);

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    // Up to three inquiries; false with "failed to initialize FX2N" when
    // none was acknowledged.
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
    // after one that failed, a late reply may still be coming, so the line
    // must first be quiet for the station's time-out.
    void send(AbstractDeviceInterface *channel, const QByteArray &request);
    // Sets the error of a refused command; false, for returning.
    bool refuse(const QString &text);

    const Fx2nBehaviour m_behaviour;
    bool m_lateReplyPossible = false;
};

#endif // FX2NPROGPORTDRIVER_H
