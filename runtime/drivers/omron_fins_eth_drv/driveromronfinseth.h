#ifndef DRIVEROMRONFINSETH_H
#define DRIVEROMRONFINSETH_H

#include "driverbase.h"
#include "finsethframes.h"

#include <QByteArray>
#include <QRegExp>

class FinsAddress;

// Omron controllers over FINS/TCP (port 9600): CIO, W, H, A, D, DR, T, C,
// EM and EM banks E0_ to E18_ as words, bits (word x 100 + bit), bytes and
// double words, index registers IR as 32-bit values, completion and task
// flags TS, CS and TK as bits. Words go out and come back big-endian and
// are handed over low byte first; bits packed eight to a byte.
//
// The driver opens the TCP channel itself and learns its FINS node and the
// PLC's from the node address exchange whenever it does not know them.
// Each command is one memory area read or write, tried 1 + the station's
// retries times. A transport or framing failure closes the channel and
// forgets the nodes, so the next attempt starts on a new connection with a
// new exchange; an end code from the PLC keeps both.
class DriverOmronFinsEth : public DriverBase
{
    Q_OBJECT

public:
    DriverOmronFinsEth();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    enum SendFailureText { SendCommandText, ChannelTextAlone };

    // Whether the command can be sent at all; sets the error when not.
    bool accepts(const FinsAddress &address, const CommunicatorCommand &command, bool writing);
    // Why the command cannot be sent at all; empty when it can.
    QString refusalOf(const FinsAddress &address, const CommunicatorCommand &command, bool writing) const;
    // The error text of a failed call: what was asked, then why it failed.
    void prependErrorContext(const char *operation, const QString &address);

    // Connects and learns the nodes when needed; false with the error set.
    bool prepare(AbstractDeviceInterface *channel);
    bool nodeAddrOk() const;
    bool requestNodeAddress(AbstractDeviceInterface *channel);
    int nextSid();
    // Sends the packed request and takes its reply; false with the error set.
    bool transact(AbstractDeviceInterface *channel, int requestSize, SendFailureText sendFailure = SendCommandText);
    bool sendRequest(AbstractDeviceInterface *channel, int size, SendFailureText sendFailure);
    bool receivePacket(AbstractDeviceInterface *channel);
    bool checkResponse(AbstractDeviceInterface *channel);
    // Whether the reply holds its end code and `bytes` data bytes behind
    // it; a shorter one is a lost packet: false, the channel closed.
    bool replyHolds(AbstractDeviceInterface *channel, int bytes);
    const unsigned char *replyData() const { return m_receive + FinsEthReplyDataOffset; }
    // Sets the error, closes the channel and forgets the nodes.
    bool failTransport(AbstractDeviceInterface *channel, const QString &text);

    QByteArray readOnce(AbstractDeviceInterface *channel, const FinsAddress &address,
                        const CommunicatorCommand &command);
    // `count` words from word `first`, low byte first.
    QByteArray readWords(AbstractDeviceInterface *channel, const FinsAddress &address, int first, int count);
    // `count` index registers, each low byte first.
    QByteArray readIndexRegisters(AbstractDeviceInterface *channel, const FinsAddress &address, int count);
    QByteArray readFlags(AbstractDeviceInterface *channel, const FinsAddress &address, int count);
    QByteArray readWordBits(AbstractDeviceInterface *channel, const FinsAddress &address, int count);

    bool writeOnce(AbstractDeviceInterface *channel, const FinsAddress &address, const CommunicatorCommand &command,
                   const QByteArray &data);
    // Words, or 32-bit values for index registers, from the panel's bytes.
    bool writeWords(AbstractDeviceInterface *channel, const FinsAddress &address, const QByteArray &value);
    bool writeBits(AbstractDeviceInterface *channel, const FinsAddress &address, const QByteArray &data, int count);

    int m_receivedLength = 0;
    int m_clientNode = 0;
    int m_serverNode = 0;
    quint8 m_sidCounter = 0;
    QRegExp m_emBank;
    unsigned char m_send[FinsEthMaxRequest] = {};
    unsigned char m_receive[FinsEthMaxRequest] = {};
};

#endif // DRIVEROMRONFINSETH_H
