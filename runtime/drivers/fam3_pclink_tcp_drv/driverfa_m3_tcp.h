#ifndef DRIVERFA_M3_TCP_H
#define DRIVERFA_M3_TCP_H

#include "driverbase.h"

#include <QByteArray>
#include <QString>

class CommunicatorCommand;

// FA-M3 CPUs over TCP with the personal-computer-link lines of
// fam3pclink.h. An address is a device prefix and a decimal number:
// bit commands take the prefix's first letter (X, Y, I, E, L, M...), word
// commands the whole prefix (D, B, W, R, TP...). X and Y are also read as
// bytes, within one I/O slot's terminals 1 to 64 (number = slot × 100 +
// terminal). Word runs beyond one line's room go out in several requests.
//
// The station is the node's, 0 to 9. A reply counts when it is a normal end
// of this station carrying exactly the data asked for; an error end is the
// PLC's refusal, anything else a broken link. The channel is connected on
// demand and closed after a request it did not take, a missing reply or a
// reply that is neither end.
class DriverFA_M3_TCP : public DriverBase
{
    Q_OBJECT

public:
    DriverFA_M3_TCP();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    struct Device;

    QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);

    QByteArray readWords(AbstractDeviceInterface *channel, const Device &device, int count);
    QByteArray readBits(AbstractDeviceInterface *channel, const Device &device, int count);
    // `bytes` bytes of an X or Y slot's terminals from the device's number.
    QByteArray readBytesFromXY(AbstractDeviceInterface *channel, const Device &device, int bytes);
    bool writeWords(AbstractDeviceInterface *channel, const Device &device, const QByteArray &data);
    bool writeBits(AbstractDeviceInterface *channel, const Device &device, const QByteArray &bits, int count);

    // One request line and its reply; the reply when it is a normal end,
    // else empty with the error set (and the channel closed unless the PLC
    // answered with an error end).
    QByteArray exchange(AbstractDeviceInterface *channel, int station, const QByteArray &request);
    // Gathers a reply up to its CR LF, at most one buffer.
    static QByteArray recvRsp(AbstractDeviceInterface *channel);

    // The node's station, or -1 with the command refused.
    int stationOf(AbstractDeviceInterface *channel);
    bool refuse(const QString &text);
    QByteArray refusedRead(const QString &text);
    // Puts the command in front of the error text, once.
    void appendCmdToReadCommError(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    void appendCmdToWriteCommError(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    void prependCommand(const QString &description);
};

#endif // DRIVERFA_M3_TCP_H
