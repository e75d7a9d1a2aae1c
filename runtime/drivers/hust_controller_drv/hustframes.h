#ifndef HUSTFRAMES_H
#define HUSTFRAMES_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The HUST controller's line protocol: short programs of its tape format,
// DC2 "%" CR ... "%" DC4, lines ended by CR. Values travel as 8 "shifted"
// hex digits, the digit v as the byte 0x30 + v ("0" to "9", ":" to "?").
//
// The panel asks for a list of double words once (the read-list frame); the
// controller then streams data replies until it receives the stop frame:
// DC2, "H" and an 8-character code that changes from reply to reply, "v"
// and a two-digit count, and one "d" value field per key, each ended by CR.
namespace HustFrames {

constexpr char DC2 = 0x12;
constexpr char DC4 = 0x14;
constexpr char CR = 0x0d;
constexpr char LF = 0x0a;

// One request carries at most this many keys (a two-digit count).
constexpr int MaxKeys = 99;
// A read-list frame goes out in pieces of at most this many bytes.
constexpr int WritePieceSize = 230;
// The program number of the controller's program-transfer double word.
constexpr int ProgramControlWord = 10768;

QByteArray shiftedHex(quint32 value);

QByteArray readList(const QStringList &keys);
QByteArray stop();
QByteArray doubleWordWrite(int number, quint32 value);
QByteArray bitWrite(int number, int bit, bool on);

// The program request: the current program, or all programs.
QByteArray programRequest(bool allPrograms);
// Tells the controller that a program text follows.
QByteArray programAnnounce();
QByteArray programBody(const QByteArray &text);
// Makes the controller store the program it received.
QByteArray burn();

// The expected length of one data reply for `keys` keys.
constexpr int replyLength(int keys) { return 10 * keys + 25; }

// The regular expression of a data reply for `keys` keys. The lenient form
// takes H codes and value fields of 5 to 8 characters; a short value field
// carries no new value. Capture 1 is the H code, capture 2 the count field,
// each with its CR.
QString replyPattern(int keys, bool lenient);

struct ValueSet
{
    // 4 bytes per key, least significant first.
    QByteArray values;
    // Every value field carried a full value.
    bool complete = true;
};

// Decodes a matched data reply of `keys` keys. A short value field keeps
// the key's value of `previous` when that holds `keys` values, else the
// set is left short.
ValueSet decodeReply(const QString &matched, const QString &hCode, const QString &countField, int keys,
                     const QByteArray &previous);

// The program text of a program reply once `buffer` holds a whole one:
// what lies between the last start mark (DC2 "%" CR) and the last end mark
// ("%" DC4) after it, without DC2, DC4 and "%". False while none is whole.
bool programText(const QByteArray &buffer, QByteArray &text);

} // namespace HustFrames

#endif // HUSTFRAMES_H
