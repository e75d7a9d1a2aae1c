#ifndef KVSERIALUNIT_H
#define KVSERIALUNIT_H

#include "driverbase.h"
#include "kvhostlink.h"
#include "kvreplyreader.h"

#include <QRegularExpression>

// What the drivers of KV controllers on a serial line share. Every request
// runs inside a connection to the controller's serial unit: "CR" (answered
// "CC") before the command, "CQ" (answered "CF") after its reply; nothing
// of a connection survives a call, so each attempt opens its own. Reads and
// writes are tried 1 + the station's retries times, each after the
// station's delay; a data type the unit does not serve (quad words, system
// types) gives nothing and no error. The units answer in stricter forms
// than the Ethernet host link: one-digit error codes, exactly ten digits a
// value. A write counts only when the unit answers "OK". A request whose
// command or reply would not fit the unit's buffers, or that names no
// device the unit knows, fails before anything is sent.
class KvSerialUnitDriver : public DriverBase
{
    Q_OBJECT

public:
    static constexpr int ReceiveBufferSize = 1538;
    static constexpr int SendBufferSize = 1553;
    // The short lines: a connection request and an RDS of a device string
    // given whole.
    static constexpr int ConnectionLineSize = 8;
    static constexpr int ReadLineSize = 20;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

protected:
    // The units' identity: `name`, and the defaults both share (RS-232,
    // 422 or 485; 9600 8E1 on COM2; 500 ms, 3 retries, station 0).
    explicit KvSerialUnitDriver(const char *name);

    // Bytes, words, double words and byte blocks; bits and bit runs. The
    // writes are given data, and no value write goes to a CTC.
    virtual QByteArray readValues(AbstractDeviceInterface *channel, const CommunicatorCommand &command) = 0;
    virtual QByteArray readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command) = 0;
    virtual bool writeValues(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                             const QByteArray &data) = 0;
    virtual bool writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                           const QByteArray &data) = 0;
    // "CR" / "CC" and "CQ" / "CF": false with the error set.
    virtual bool openConnection(AbstractDeviceInterface *channel) = 0;
    virtual bool closeConnection(AbstractDeviceInterface *channel) = 0;

    // Whether the answer to "CR" or "CQ", held in `m_handshake`, begins
    // with `expected`; otherwise the error is "invalid response", or
    // "Response During an Error:" and the answer for an error reply.
    bool handshakeAnswered(const QByteArray &expected);
    // Writes `length` bytes of `line` in one call, on a line cleared for a
    // request when `flush`. A failed write (or a line that did not go quiet)
    // shows as a reply that never comes.
    void sendLine(AbstractDeviceInterface *channel, const char *line, int length, bool flush);
    // The reply to the last line, held in `m_reply`, is an error reply: the
    // error set to "Response During an Error:" and the reply, the
    // connection released. False, for returning.
    bool refusedByUnit(AbstractDeviceInterface *channel);
    // The error "Response During an Error:" and the error reply `reply`: a
    // refusal of the device for E0 and E4. False, for returning.
    bool failErrorReply(const QString &reply);
    // A request the unit cannot be asked (an address it does not know, a
    // command or reply too long for its buffers): the error set, nothing
    // sent, no further attempt. False, or nothing, for returning.
    bool refuse(const QString &request, const char *reason);
    QByteArray refuseRead(const QString &address, const char *reason);
    bool refuseWrite(const QString &address, const char *reason);
    // A CTC takes no value write: the error "can't write word to " and the
    // address, nothing sent, no further attempt.
    bool refuseCtcValueWrite(const QString &address);
    // The values of a reply that was accepted, once the unit released the
    // connection; nothing when the release failed.
    QByteArray released(AbstractDeviceInterface *channel, const QByteArray &values);
    // The values parsed from a reply: when `whole` (every value asked came)
    // cut to `size` bytes and given once the unit released the connection;
    // otherwise none of them, with `invalid` as the error.
    QByteArray valuesTaken(AbstractDeviceInterface *channel, QByteArray values, bool whole, int size,
                           const char *invalid);
    // After the reply to a write, held in `m_reply`: the release's result for
    // "OK"; for any other answer but an error reply the error set to
    // "invalid response" and the answer (as `quoted`).
    bool acknowledged(AbstractDeviceInterface *channel, bool quoted);

    // The bits of a bits reply (or the contacts of a timer/counter reply)
    // in `m_reply` into `bits`, packed; false with "invalid response2" (or
    // "invalid response3") unless the reply is of its form with `count` items.
    bool takeBits(QByteArray &bits, int count, bool contacts);

    // Whether an address text can go out as it stands: letters and digits
    // only, so no text can add a field or a line to a command.
    static bool isPlainAddress(const QString &address);
    // The reply of `count` entries of `width` characters (separator
    // included) and its LF fits the receive buffer.
    static bool replyFits(int width, int count);
    // Timer and counter contacts (T5, C12, CTC1), told by the first
    // character in either case and the following as capitals.
    static bool isContact(const QString &address);

    // The units' reply forms, each matched against the whole reply.
    const QRegularExpression m_bitsRx;
    const QRegularExpression m_dwordsRx;
    const QRegularExpression m_timerCounterRx;
    const QRegularExpression m_errorRx;
    // The reply to a data or write exchange, and to "CR" or "CQ".
    KvReplyReader m_reply{ReceiveBufferSize};
    KvReplyReader m_handshake{ConnectionLineSize};
    char m_sendBuf[SendBufferSize] = {};

    static const char invalidAddress[];
    static const char invalidLength[];
    static const char tooLong[];
};

#endif // KVSERIALUNIT_H
