#ifndef HITACHIETHFRAME_H
#define HITACHIETHFRAME_H

#include "hitachiaddress.h"

#include <QByteArray>

// The binary frames of a Hitachi PLC over TCP. A request is 0x00, the
// sequence number, 0xFF 0xFF 0x00 0x00, the command (0xA0 read, 0xA2
// write), the area code as one byte, the address field as three bytes
// (its six digits read as hexadecimal), a count byte and the write data;
// no station, no check. An answer has an 8-byte head (the request's first
// seven bytes again, then a status byte), then its data; the status is 0,
// or the error code of a refused request (2 its form, 3 its address), and
// then no data follows.

namespace HitachiEth {

constexpr unsigned char ReadCommand = 0xA0;
constexpr unsigned char WriteCommand = 0xA2;
constexpr int AnswerHeadSize = 8;
constexpr int StatusOffset = 7;
// A count byte holds at most this many words or bits.
constexpr int MaxCount = 255;

} // namespace HitachiEth

// The sequence number of the next frame: one counter for the whole
// process, 0 first, 255 followed by 0. Safe from any thread.
unsigned char nextHitachiSequence();

// A request with sequence number `sequence`.
QByteArray hitachiEthRequest(unsigned char sequence, unsigned char command, const HitachiArea &area, int count,
                             const QByteArray &data = QByteArray());
// Whether an answer's 8-byte head answers `request`: the same bytes up to
// the status byte, but the sequence byte.
bool hitachiEthHeadAnswers(const QByteArray &head, const QByteArray &request);
// The area code byte: the code digit's value (WR 0x0A, T 0x05).
unsigned char hitachiEthAreaCode(const HitachiArea &area);

#endif // HITACHIETHFRAME_H
