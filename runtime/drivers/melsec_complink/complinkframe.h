#ifndef COMPLINKFRAME_H
#define COMPLINKFRAME_H

#include <QByteArray>
#include <QtGlobal>

// The MELSEC computer link's frames (dedicated protocol, formats 1 and 4).
//
// A request is ENQ, the station (two hexadecimal digits), the PC number
// "FF", a two-letter command, the message wait "0", the head device (5 or
// 7 characters), the point count (two digits), the data of a write and a
// two-digit sum of everything after ENQ; format 4 adds CR LF.
//
// Replies: a read's STX, station, PC number, data, ETX and a sum of
// everything after STX up to ETX; a write's ACK, station and PC number; a
// refusal's NAK, station, PC number and a two-digit error code. Format 4
// ends each with CR LF. A read reply is confirmed with ACK, station, "FF".
//
// Word data is four hexadecimal digits a word, most significant first, a
// 32-bit counter eight; bit data one "1" or "0" a point. The panel holds
// words and counters low byte first and bits packed least significant bit
// first.

const char ComplinkSTX = 0x02;
const char ComplinkETX = 0x03;
const char ComplinkENQ = 0x05;
const char ComplinkACK = 0x06;
const char ComplinkNAK = 0x15;

enum class ComplinkFormat {
    Format1, // frames end with their sum
    Format4, // and then with CR LF
};

// Where a data reply's data and a refusal's error code start.
const int ComplinkReplyDataOffset = 5;

// Characters a request holds besides its head device and its data.
int ComplinkRequestOverhead(ComplinkFormat format);
// Lengths of the replies: a data reply with `dataChars` characters of data,
// an acknowledgement, a refusal.
int ComplinkDataReplyLength(int dataChars, ComplinkFormat format);
int ComplinkAckLength(ComplinkFormat format);
int ComplinkNakLength(ComplinkFormat format);

// A request; the count goes out as its low 8 bits (256 as "00").
QByteArray ComplinkRequest(quint8 station, const char *command, const QByteArray &headDevice, int count,
                           const QByteArray &data, ComplinkFormat format);
// The confirmation of a data reply.
QByteArray ComplinkConfirmation(quint8 station, ComplinkFormat format);

// Request data: `words` words of `data` (stored low byte first), `counters`
// 32-bit values of `data` (low byte first), bits 0..count-1 of `data`.
QByteArray ComplinkWordData(const QByteArray &data, int words);
QByteArray ComplinkCounterData(const QByteArray &data, int counters);
QByteArray ComplinkBitData(const QByteArray &data, int count);

// The station and PC number of a reply (its characters 1-2 and 3-4); -1
// when they are not hexadecimal.
int ComplinkReplyStation(const char *reply);
int ComplinkReplyPcNumber(const char *reply);
// A refusal's error code as a number (0 when not hexadecimal), and as the
// two characters that came.
int ComplinkNakCode(const char *reply);
QByteArray ComplinkNakCodeText(const char *reply);
// Whether the two sum characters of a data reply of `length` bytes (either
// case; not hexadecimal reads as 0) are the sum of everything after STX up
// to ETX.
bool ComplinkReplySumIsValid(const char *reply, int length, ComplinkFormat format);

// The data of a reply as the panel holds it; empty when a character is not
// of the data's form.
QByteArray ComplinkReplyWords(const char *reply, int words);
QByteArray ComplinkReplyCounters(const char *reply, int counters);
QByteArray ComplinkReplyBits(const char *reply, int count);

#endif // COMPLINKFRAME_H
