#ifndef SIRFRAME_H
#define SIRFRAME_H

#include <QByteArray>

// Frames of the SIR unit, both directions: FF EE, the number of data bytes,
// the command, the data, then the 16-bit sum of every byte before it, low
// byte first.
namespace SirFrame {

enum Command : quint8 {
    SetParameters = 0x01,
    ReadParameters = 0x02,
    Start = 0x03,
    Stop = 0x04,
    ReadCountdown = 0x05,
};

constexpr int ParameterBytes = 10;
constexpr int CountdownBytes = 2;
// Header, length and command.
constexpr int HeadBytes = 4;
constexpr int SumBytes = 2;

// The sum of `bytes` as 2 bytes, low byte first.
QByteArray checkSum(const QByteArray &bytes);

// A frame with its sum.
QByteArray frame(Command command, const QByteArray &data = QByteArray());
// The set-parameter frame; at most ParameterBytes are carried.
QByteArray setParameters(const QByteArray &parameters);
// The two queries (parameters, countdown): the empty frame with its sum
// followed by the sum of those 6 bytes again, as the unit expects them.
QByteArray query(Command command);

// The unit's fixed acknowledgement of a set, start or stop: FF EE 01, the
// command, 01 and the sum.
QByteArray acknowledgement(Command command);
// The size of the unit's answer to `command`.
int answerSize(Command command);

// Whether `answer` ends in the sum of the bytes before it.
bool sumHolds(const QByteArray &answer);

// The data of a query answer (`dataBytes` for its command) when the answer
// is whole, carries the command's head and its sum is right; empty otherwise.
QByteArray answerData(const QByteArray &answer, Command command, int dataBytes);

} // namespace SirFrame

#endif // SIRFRAME_H
