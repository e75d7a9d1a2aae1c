#ifndef HITACHISERIALFRAME_H
#define HITACHISERIALFRAME_H

#include "hitachiaddress.h"

#include <QByteArray>

// The ASCII frames of a Hitachi PLC on a serial line. A request is STX,
// the head "0FFFF0000" (no station: every PLC on the line takes it), the
// command ("40" read, "42" write), the area code as "0" and its digit, the
// address field, the count, the write data, the sum of every byte after
// STX as two upper-case hexadecimal characters, and CR. The PLC answers a
// request with a two-byte acknowledgement (ACK CR, or NAK and the digit
// of its error code when it refuses the request); the answer itself is fetched
// with the poll sequence ENQ "01" CR. An answer's data begins at its 14th
// character and is followed by a sum and CR. Stateless.

namespace Hitachi {

constexpr char STX = 0x02;
constexpr char CR = 0x0D;
constexpr char ENQ = 0x05;
// Leads an acknowledgement that refuses the request; its second byte is
// the error code's digit.
constexpr char NAK = 0x15;

constexpr int AcknowledgementSize = 2;
constexpr int AnswerDataOffset = 13;
// The two sum digits and CR that end every frame.
constexpr int SumAndCrSize = 3;
// The answer to a write: its head, sum and CR.
constexpr int WriteAnswerSize = 16;
// The answers of the handshake's polls.
constexpr int FirstHandshakeAnswerSize = 20;
constexpr int SecondHandshakeAnswerSize = 18;

// The hexadecimal text of the command digits after "4": "00" read, "20" write.
constexpr char ReadCommand[] = "3030";
constexpr char WriteCommand[] = "3230";

} // namespace Hitachi

// STX, "0FFFF0000", "4" and the characters of `hexText`, a text of
// hexadecimal digit pairs ("3030" gives "00"): the head of every request,
// up to the area code's "0".
QByteArray getPrefix(const char *hexText);
// The sum of every byte of `frame` after its STX as two upper-case
// hexadecimal characters, and CR.
QByteArray getChecksum(const QByteArray &frame);
// Whether `answer` ends in the getChecksum() of what comes before its sum:
// a damaged character of the answer makes it fail.
bool hitachiAnswerSumHolds(const QByteArray &answer);
// ENQ "01" CR: fetches the answer to the last request.
QByteArray hitachiPollSequence();
// The two requests of the handshake, in order.
QByteArray hitachiHandshakeRequest(int step);

// A request: `head` (getPrefix), the area's code digit and field, `count`,
// `data`, sum and CR.
QByteArray hitachiRequest(const QByteArray &head, const HitachiArea &area, const QByteArray &count,
                          const QByteArray &data = QByteArray());
// A count field: upper-case hexadecimal (word reads) or decimal (bit reads
// and writes), at least two digits.
QByteArray hexCountField(qint64 count);
QByteArray decimalCountField(qint64 count);
// Write data: each word (two bytes, low byte first; an odd last byte a
// word of its own) as four upper-case hexadecimal digits, most significant
// first: a word 0x12AB (bytes AB 12) gives "12AB", the byte 0x0F "000F".
// The words of a bit area are mirrored, as reads give them.
QByteArray hitachiWordData(const QByteArray &words, bool bitArea);
// The value of a bit write: "80" when the first two bytes, as one 16-bit
// value, are not zero (one byte: when it is not zero), else "00".
QByteArray hitachiBitValue(const QByteArray &bytes);

// Characters of the answer to a read of `words` words or `bits` bits.
int hitachiWordAnswerSize(qint64 words);
int hitachiBitAnswerSize(qint64 bits);
// The words of an answer of hitachiWordAnswerSize(words), each low byte
// first, mirrored for a bit area; false when a data character is not
// hexadecimal or the answer is too short.
bool hitachiWordsFromAnswer(const QByteArray &answer, int words, bool bitArea, QByteArray &values);
// One byte per bit, 1 or 0, from an answer of hitachiBitAnswerSize(bits):
// each bit is two hexadecimal characters, any value but 0 set; false as
// for words.
bool hitachiBitsFromAnswer(const QByteArray &answer, int bits, QByteArray &values);

#endif // HITACHISERIALFRAME_H
