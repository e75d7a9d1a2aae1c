#ifndef DCPFILECOMMANDS_H
#define DCPFILECOMMANDS_H

#include <QByteArray>
#include <QString>

// The file commands of a DCP program controller, which move one program a
// segment block at a time: open a program for reading or writing, read or
// write one segment's block, close. A command is ASCII text between STX
// and ETX, then CR LF, without checksum: the station (two hexadecimal
// digits), the sub-address "00", the device code "X" and the command's
// fields. A reply starts with the same station, "00X" and a two-character
// end code; "00" and "01" are a normal end.
namespace DcpFileCommands {

// How long the controller needs before its reply is read, and the most a
// reply is read of.
struct Timing
{
    int pauseMs;
    int replySize;
};
constexpr Timing OpenTiming{300, 16};
constexpr Timing BlockReadTiming{350, 200};
constexpr Timing BlockWriteTiming{300, 200};
constexpr Timing CloseTiming{300, 16};

// The offset of a block-read reply's data for program `program`'s segment
// `segment`: one more for each of the two numbers that has two digits.
int blockDataOffset(int program, int segment);
// The characters behind a block: ETX, CR and LF.
constexpr int BlockTrailer = 3;

QByteArray openForRead(quint8 station, int program);
QByteArray openForWrite(quint8 station, int program);
QByteArray blockRead(quint8 station, int program, int segment);
QByteArray blockWrite(quint8 station, int program, int segment, const QString &block);
QByteArray close(quint8 station, int program);

// Whether `reply` comes from `station` (its characters 1 to 5).
bool isFromStation(const QByteArray &reply, quint8 station);
// The reply's end code (characters 6 and 7).
QByteArray endCode(const QByteArray &reply);
bool isNormalEnd(const QByteArray &code);
// The operator's text of an error end code; empty for an unknown one.
QString endCodeMessage(const QByteArray &code);

} // namespace DcpFileCommands

#endif // DCPFILECOMMANDS_H
