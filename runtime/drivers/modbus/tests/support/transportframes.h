#ifndef TRANSPORTFRAMES_H
#define TRANSPORTFRAMES_H

#include "modbustransport.h"

#include <QByteArray>
#include <QList>

// Requests and replies that the transports' tests exchange.

// A read of `count` holding registers from address 0 of station 1.
ModbusRequest readHoldingRegisters(int count);
// The RTU reply to a read of ten registers: each holds `value`.
QByteArray tenRegisterReply(unsigned char station = 1, quint16 value = 0x1234);
// The RTU reply to a read of `count` registers with function `function`.
QByteArray registerReply(unsigned char station, unsigned char function, int count, quint16 value);
// Replies that a transport must refuse to a read of ten holding registers
// of station 1 and whose rest is still unread when it does: from another
// station, of another function, and a reply longer than asked.
struct StrayReply
{
    const char *name;
    QByteArray bytes;
};
QList<StrayReply> strayReplies();
// The frame with one bit of its last byte flipped: a bad check.
QByteArray corrupted(QByteArray frame);

#endif // TRANSPORTFRAMES_H
