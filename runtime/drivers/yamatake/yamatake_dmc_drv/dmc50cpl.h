#ifndef DMC50CPL_H
#define DMC50CPL_H

#include <QString>
#include <QVector>

// The CPL requests of DMC50 controllers: RN reads a list of 32-bit
// registers, WN writes a list of (address, value) pairs, every number in
// eight upper-case hexadecimal digits, in the envelope of cplframes.h.
// A reply carries the end code and, for RN, one value per address asked.

struct CplAddrArg
{
    quint32 address;
    quint32 value;
};

constexpr int CPL_MAX_NUM_OF_ADDRESSES = 50;
constexpr int CPL_WN_MAX_NUM_OF_ARGS = 25;
// The longest request (50 addresses or 25 pairs) and the buffer a request
// or a reply is held in.
constexpr int CPL_MAX_REQUEST_SIZE = 417;
constexpr int CPL_BUFFER_SIZE = 420;

// Pack a request into `buffer`; the bytes written, 0 when the count is
// outside 1..limit or the frame does not fit `size`.
int CplPackRNCmd(char *buffer, int size, quint8 station, quint8 subAddress, const quint32 *addresses, int count);
int CplPackWNCmd(char *buffer, int size, quint8 station, quint8 subAddress, const CplAddrArg *pairs, int count);
// Whether the two checksum digits (either case) before CR LF complete the
// 8-bit sum of STX through ETX to 0.
bool CplCheckReplyChecksum(const char *reply, int length);

namespace Dmc50Reply {

// The `values` of fault() for a WN reply, which carries none.
constexpr int WriteReply = -1;

// What is wrong with a reply of `station`, empty when nothing: the
// operator's texts the controller's link reports. `values` is the number
// of values an RN reply must carry; WriteReply for a WN reply.
QString fault(const char *reply, int length, quint8 station, int values);
// Whether `fault` is the controller's refusal (an end code) of a whole,
// well-formed answer.
bool isRefusal(const QString &fault);
// Value i of a checked RN reply.
quint32 value(const char *reply, int i);

// The prefixes of the error texts of one read or write exchange.
QString readPrefix(quint8 station, quint32 startAddress);
QString writePrefix(quint8 station, quint32 address);

} // namespace Dmc50Reply

#endif // DMC50CPL_H
