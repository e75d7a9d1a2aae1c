#ifndef DRIVERVIGORBIN_H
#define DRIVERVIGORBIN_H

#include "communicatorcommand.h"
#include "driverbase.h"
#include "vigorbin.h"

#include <QByteArray>
#include <QRecursiveMutex>

#include <functional>
#include <memory>

class VigorListener;

// What a pass-through exchange cost the line: the time it counts as held
// and what it costs the poll's next read after it.
struct PassThroughCost
{
    qint64 heldMs = 0;
    qint64 pollMs = 0;
};

// Vigor VS PLCs in their binary protocol (vigorbin.h). Word devices (D, R,
// SD, T, C; HC the 32-bit counters) are read by 0x20 and written by 0x28,
// bit devices (X, Y octal; M, S, SM, TS, CS, TC, CC; D100.A a bit of a
// register) by 0x21 and 0x29; a word access to a bit device moves its bits.
// An access longer than one frame carries (128 data bytes) is split.
//
// A reply counts when it begins DLE ACK, carries the link's station, its
// sum is right, its status is 0 and its data are what was asked for. Calls
// are tried 1 + the node's retries times; the last failure's text gets the
// operation and address in front ("read D100> checksum error").
//
// On a serial link the driver also serves a pass-through: a program on the
// network (the PLC's programming software) sends its own frames through
// the panel (VigorListener). The driver's mutex keeps a whole read or
// write, its retries included, and a whole pass-through exchange apart.
class DriverVigorBin : public DriverBase
{
    Q_OBJECT

public:
    DriverVigorBin();
    ~DriverVigorBin() override;

    // Starts the pass-through on a serial link's channel.
    bool initialize(AbstractDeviceInterface *channel) override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    // A pass-through exchange may set them while the poll thread asks.
    bool hasError() override;
    QString getLastError() override;

    // One pass-through exchange: sends a client's frame unchanged and
    // answers the reply as received (still escaped), or nothing when no
    // reply came that carries the link's station, a right sum and status
    // 0; `failure` gets why. The last error stays the poll's. `cost` gets
    // what the exchange cost the line (lineShare).
    QByteArray passThrough(AbstractDeviceInterface *channel, const QByteArray &request,
                           PassThroughCost *cost = nullptr, QString *failure = nullptr);

private slots:
    // The channel is closing (or going): the pass-through keeps off it
    // until the poll's next call opens it again.
    void lineClosing();

protected:
    enum class Transport {
        // Serves the pass-through.
        Serial,
        // The channel is the link's datagram socket: no pass-through.
        Udp,
        // Connected when a call finds it closed, closed after a reply that
        // did not come whole.
        Tcp,
    };
    DriverVigorBin(const DriverIdentity &identity, Transport transport);

private:
    // The address bytes of the bit `offset` bits behind the first of a bit
    // access (X/Y octal digits, D100.A); empty beyond the address field.
    using BitAddress = std::function<QByteArray(int offset)>;

    // What a pass-through exchange that held the line `heldMs` cost it: at
    // most the time-out held, whatever the waits after a failure took, and
    // where the exchange failed on the poll's station, what that costs the
    // poll's next read of it.
    static PassThroughCost lineShare(AbstractDeviceInterface *channel, qint64 heldMs,
                                     bool leftThePollsStationOutOfStep);

    bool runTransportAttempts(AbstractDeviceInterface *channel, const std::function<void()> &attempt);

    QByteArray readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readBits(AbstractDeviceInterface *channel, const QString &address, int count);
    QByteArray readWords(AbstractDeviceInterface *channel, unsigned char device, const QByteArray &symbol,
                         int number, int units, int unitBytes);
    QByteArray readBitRun(AbstractDeviceInterface *channel, unsigned char device, const BitAddress &address,
                          int count);
    bool writeBytes(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data);
    bool writeBits(AbstractDeviceInterface *channel, const QString &address, int count, const QByteArray &data);
    bool writeWords(AbstractDeviceInterface *channel, unsigned char device, const QByteArray &symbol, int number,
                    const QByteArray &data, int unitBytes);
    bool writeBitRun(AbstractDeviceInterface *channel, unsigned char device, const BitAddress &address, int count,
                     const QByteArray &data);
    // The bit device and address form of a bit access; false, with
    // "invalid address", when the text does not parse.
    bool bitTarget(const QString &text, unsigned char &device, BitAddress &address);

    // One request and its data reply; `expected` the data bytes asked for.
    QByteArray readData(AbstractDeviceInterface *channel, const QByteArray &frame, int expected);
    // One request and the status reply of a write.
    bool writeData(AbstractDeviceInterface *channel, const QByteArray &frame);
    // Sends a request to `station`, the channel's when negative.
    bool send(AbstractDeviceInterface *channel, const QByteArray &frame, int station = -1);
    // Assembles the reply into m_reply and checks its head, station, sum
    // and status.
    bool readWriteRsp(AbstractDeviceInterface *channel);
    bool readRsp(AbstractDeviceInterface *channel);
    bool failReply(AbstractDeviceInterface *channel, const QString &text);
    bool refuse(const QString &text);

    const Transport m_transport;
    // Recursive so that the error state can be read under it from within
    // a call as well as from outside.
    QRecursiveMutex m_mutex;
    std::unique_ptr<VigorListener> m_listener;
    bool m_lineOpen = true;
    unsigned char m_reply[VigorBin::MaxReplySize];
    int m_replyLength = 0;
    QByteArray m_rawReply;
};

#endif // DRIVERVIGORBIN_H
