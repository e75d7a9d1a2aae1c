#ifndef TRANSPORTFRAMES_H
#define TRANSPORTFRAMES_H

#include "modbustransport.h"

#include <QByteArray>

// Requests and replies that the transports' tests exchange.

// A read of `count` holding registers from address 0 of station 1.
ModbusRequest readHoldingRegisters(int count);
// The RTU reply to a read of ten registers: each holds 0x1234.
QByteArray tenRegisterReply(unsigned char station = 1);
// The frame with one bit of its last byte flipped: a bad check.
QByteArray corrupted(QByteArray frame);

#endif // TRANSPORTFRAMES_H
