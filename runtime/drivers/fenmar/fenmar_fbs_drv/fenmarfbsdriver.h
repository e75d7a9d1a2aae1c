#ifndef FENMARFBSDRIVER_H
#define FENMARFBSDRIVER_H

#include "driverbase.h"

#include <QByteArray>
#include <QString>

class CommunicatorCommand;

// The read and write roads of the FBs/FBe PLCs, one request and one reply
// frame each (fenmarfbsframe.h), shared by the serial and the TCP driver.
// Discretes are read by command 44 and written one at a time by 42; 16- and
// 32-bit registers are read by 46 and written by 47, on the panel's side
// low byte first; a bit of an R, D, F, RT or RC register (R00010.A) is read
// through its registers and written by reading them, changing the bits and
// writing them back whole, so a bit the PLC changes in between is lost.
//
// A reply counts only when it has more than 8 bytes, ends within the reply
// buffer, its sum is right, it echoes the request's station and command,
// its error character is '0' and it carries every data character asked
// for. Reads are tried 1 + the node's retries times, writes once; register
// writes longer than one request carries are split.
class FenmarFbsDriver : public DriverBase
{
    Q_OBJECT

public:
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

protected:
    // How the transport under the frames behaves.
    enum class Transport {
        // A serial line: unread input is discarded before every request,
        // and the bits of a bit write are the node's delay apart.
        Serial,
        // A TCP connection: opened when a call finds it closed, and closed
        // after every failure that leaves the byte stream in doubt.
        Tcp,
    };
    FenmarFbsDriver(const DriverIdentity &identity, Transport transport);

private:
    // What a request is about, for the failure texts: "read R10: ".
    struct Subject
    {
        const char *operation;
        QByteArray prefix;
        int number;
        QString text() const;
    };

    bool fail(const Subject &subject, const QString &what);
    // A failure after which the stream may hold the rest of a reply.
    bool failInDoubt(AbstractDeviceInterface *channel, const Subject &subject, const QString &what);
    bool refuse(const Subject &subject, const QString &what);
    bool acceptsCount(const Subject &subject, int count);

    QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);

    // Sends one request; false with the channel's reason when it did not
    // take the whole frame.
    bool sendCmd(AbstractDeviceInterface *channel, const QByteArray &frame, const Subject &subject);
    // Receives the reply to the last request and checks it; `dataCharacters`
    // data characters expected.
    bool recvAndCheck(AbstractDeviceInterface *channel, const Subject &subject, const char *command,
                      int dataCharacters);
    QByteArray replyData() const;

    QByteArray readBits(AbstractDeviceInterface *channel, const QByteArray &prefix, int number, int count);
    QByteArray readRegisters(AbstractDeviceInterface *channel, const QByteArray &prefix, int number, int count,
                             int registerBytes);
    QByteArray readWordRegBits(AbstractDeviceInterface *channel, const QByteArray &prefix, int number, int bitNo,
                               int count);
    bool writeBits(AbstractDeviceInterface *channel, const QByteArray &prefix, int number, const QByteArray &data,
                   int count);
    bool writeRegisters(AbstractDeviceInterface *channel, const QByteArray &prefix, int number,
                        const QByteArray &data, int registerBytes);
    bool writeWordRegBits(AbstractDeviceInterface *channel, const QByteArray &prefix, int number, int bitNo,
                          const QByteArray &data, int count);

    const Transport m_transport;
    QByteArray m_reply;
};

#endif // FENMARFBSDRIVER_H
