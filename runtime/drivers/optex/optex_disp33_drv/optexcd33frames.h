#ifndef OPTEXCD33FRAMES_H
#define OPTEXCD33FRAMES_H

#include <QByteArray>

// The CD33 sensor's ASCII frames: STX, a text, ETX, no station and no
// check. A read request carries the setting's name as typed; the reply
// carries a payload ("?" a refusal, ">" an accepted command).
namespace OptexCd33 {

constexpr char Stx = 0x02;
constexpr char Etx = 0x03;
constexpr int BufferSize = 32;
constexpr char Accepted = '>';
constexpr char Rejected = '?';

// Formats a command frame into buf (at most `size` bytes) for `value`;
// its length, or -1 for a value the setting does not take.
using Packer = int (*)(char *buf, int size, quint8 value);
// The value a reply's payload (the bytes behind STX) stands for.
using Parser = int (*)(const char *payload);

// The settings by name, compared without regard to case; null when the
// table does not hold the name.
Parser bitParser(const QByteArray &name);
Parser byteParser(const QByteArray &name);
Packer bitPacker(const QByteArray &name);
Packer bytePacker(const QByteArray &name);

// STX, `name`, ETX into buf; -1 when it does not fit `size`.
int packReadRequest(char *buf, int size, const QByteArray &name);

// Whether an eight-byte read of `name` asks for a reading: the name is,
// without regard to case, the start of "MEASURE" or "GLASS_T".
bool isReadingName(const QByteArray &name);
// The reading a payload carries as decimal text.
double parseReading(const char *payload);

int OptexPackWriteALARMCmd(char *buf, int size, quint8 value);
int OptexPackWriteMF_ACTIVECmd(char *buf, int size, quint8 value);
int OptexPackWriteZSUPPRESSCmd(char *buf, int size, quint8 value);
int OptexPackWriteLOGICCmd(char *buf, int size, quint8 value);
int OptexPackWriteAVGCmd(char *buf, int size, quint8 value);
int OptexPackWriteMFCmd(char *buf, int size, quint8 value);
int OptexPackWriteEXT_TEACHCmd(char *buf, int size, quint8 value);
int OptexPackWriteSAMPLE_RATECmd(char *buf, int size, quint8 value);
int OptexPackWriteSENSECmd(char *buf, int size, quint8 value);
int OptexPackWriteMODECmd(char *buf, int size, quint8 value);

int OptexParseQ2(const char *payload);
int OptexParseALARM(const char *payload);
int OptexParseZSUPPRESS(const char *payload);
int OptexParseLOGIC(const char *payload);
int OptexParseAVG(const char *payload);
int OptexParseMF(const char *payload);
int OptexParseSAMPLE_RATE(const char *payload);
int OptexParseSENSE(const char *payload);
int OptexParseMODE(const char *payload);

} // namespace OptexCd33

#endif // OPTEXCD33FRAMES_H
