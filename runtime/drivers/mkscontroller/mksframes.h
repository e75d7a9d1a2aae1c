#ifndef MKSFRAMES_H
#define MKSFRAMES_H

#include <QByteArray>
#include <QString>

// The poll-and-select frames of MKS MC700 controllers. A poll is EOT,
// station, "!", parameter, "00", ENQ; the controller answers with a data
// message STX "!" parameter, two characters, the value as decimal text, ETX
// and a block check (BCC). A select carries the value the same way and is
// answered by ACK or NAK. The BCC starts at "!" and folds in the parameter,
// the value text and ETX.
namespace Mks {

constexpr char Stx = 0x02;
constexpr char Etx = 0x03;
constexpr char Eot = 0x04;
constexpr char Enq = 0x05;
constexpr char Ack = 0x06;
constexpr char Nak = 0x15;

// A data message fits this many bytes: the longest, of -2147483648, has 21.
constexpr int ReplySize = 21;

// The parameter of an address: the hexadecimal number after its first two
// characters, upper case and right-aligned in 4 characters. False for a
// text that is not hexadecimal or has more than 4 digits.
bool parameterOf(const QString &address, QByteArray &parameter);

// `start` folded with every byte of `text` by exclusive-or.
char xorFold(char start, const QByteArray &text);
// The block check of a parameter and a value text.
char blockCheck(const QByteArray &parameter, const QByteArray &value);

QByteArray pollRequest(int station, const QByteArray &parameter);
QByteArray selectRequest(int station, const QByteArray &parameter, qint32 value);

// How many bytes a receive of `bytes` takes at the fewest before it is
// complete (a full buffer, EOT last, or ETX followed by its block check):
// 0 once it is. Reading no more than that never reads past a message's end.
int bytesDue(const QByteArray &bytes);

// Checks a data message for `parameter` and takes its value (0 for the
// empty answer that ends with EOT). An empty text when it holds; else the
// reason, and `value` stays.
QString parseDataReply(const QByteArray &reply, const QByteArray &parameter, qint32 &value);

} // namespace Mks

#endif // MKSFRAMES_H
