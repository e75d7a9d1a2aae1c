#ifndef DRIVERKV1K_H
#define DRIVERKV1K_H

#include "kvserialunit.h"

// The device string of a KV-1000 address: the number filled with leading
// zeros to the device's width (DM5 gives DM00005, T5 T0005, Z3 Z03), the
// set values TS and CS named through their timer or counter (TS5 gives
// T0005), relays without their R (R105 gives 00105) and PCTC as its CTC.
// False for a text that is not letters followed by digits, or whose device
// string would be longer than seven characters.
bool kv1kNormalizeAddress(const QString &address, QByteArray &device);

// A Keyence KV-1000 on a serial line. The connection request names no
// station ("CR", answered "CC"); every reply has a length known from the
// request and is read as that many bytes, so one that comes short is
// "packet loss". DM, EM, FM, Z, CM, TM and VM carry five-digit decimal
// words, low byte first in the bytes; AT ten-digit values; timers and
// counters their current value, TS, CS and PCTC the set value, 32 bits low
// byte first; set values are written with WSS. Bits read one byte a bit
// and are written one data byte a bit, each with ST or RS in a connection
// of its own: contacts from the address on, relays through the 16 bits of
// a channel (R00115 is followed by R00200).
class DriverKv1k : public KvSerialUnitDriver
{
    Q_OBJECT

public:
    DriverKv1k();

protected:
    QByteArray readValues(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    QByteArray readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool writeValues(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                     const QByteArray &data) override;
    bool writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                   const QByteArray &data) override;
    bool openConnection(AbstractDeviceInterface *channel) override;
    bool closeConnection(AbstractDeviceInterface *channel) override;

private:
    // The RDS of `count` items of `device`, whose reply will take
    // `replyLength` bytes, in a new connection; false with the error set.
    bool sendRead(AbstractDeviceInterface *channel, const QString &address, const QByteArray &device, int count,
                  int replyLength);
    // The first 4 bytes of the reply into `m_reply`, screened for an error
    // reply, then the rest of its `length`; false with the error set.
    bool receiveReply(AbstractDeviceInterface *channel, int length);
    bool receiveHead(AbstractDeviceInterface *channel);
    bool receiveRest(AbstractDeviceInterface *channel, int length);
    // `length` bytes more into `reader`; false with "packet loss" when fewer came.
    bool receiveBytes(AbstractDeviceInterface *channel, KvReplyReader &reader, int length);
    // The write in `m_sendBuf` in a new connection, and its acknowledge
    // (see acknowledged()).
    bool sendWrite(AbstractDeviceInterface *channel, int length, bool quoteAnswer);
    bool forceBit(AbstractDeviceInterface *channel, const char *dev, const char *format, quint32 number, bool on);
    bool handshake(AbstractDeviceInterface *channel, const char *request, const char *expected);

    const QRegularExpression m_wordsRx;
    // The first three bytes of an error reply, for a one-bit read.
    const QRegularExpression m_errorHeadRx;
};

#endif // DRIVERKV1K_H
