#ifndef MEWTOCOLFRAME_H
#define MEWTOCOLFRAME_H

#include <QByteArray>
#include <QString>

// The MEWTOCOL-COM frames of Panasonic FP series PLCs. A request is "%",
// the station as two upper-case hexadecimal characters, "#", the command
// and its operands, the BCC (the XOR of every character before it, two
// upper-case hexadecimal characters) and CR. An answer is "%", the
// station, "$" and the two-letter echo of the command, the data, the BCC
// and CR; or "%", the station, "!", a two-character error code, the BCC and
// CR. Stateless.

namespace Mewtocol {

constexpr char CR = 0x0D;
// The answer buffer: no answer is received past it.
constexpr int AnswerCapacity = 119;
// The head of an answer: "%", station, "$" or "!", and the echo.
constexpr int AnswerHeadSize = 4;
constexpr int AnswerDataOffset = 6;
// An error answer, and any answer's characters without data.
constexpr int ShortAnswerSize = 9;
// Words one read answer carries within the buffer: 4 x 27 + 9 = 117.
constexpr int MaxReadWords = (AnswerCapacity - ShortAnswerSize) / 4;
// Where a contact read or write of bits names its word: three digits.
constexpr int MaxContactPointWord = 999;

} // namespace Mewtocol

// The read of `count` words from `first` by the first letter of `prefix`
// (either case): D, F, L data words (RD, the letter as area code), E
// elapsed values (RK), S set values (RS), W contact words (RCC, the second
// letter upper-cased as area code). Empty for another letter, or when the
// last address does not fit its field.
QByteArray FPPackReadWordsCmd(int station, const QByteArray &prefix, int first, int count);
// The read of `count` contact words from `firstWord` of `areaLetter`.
QByteArray FPPackRCCCmd(int station, char areaLetter, int firstWord, int count);
// The write of `data` (each word low byte first) from `first`, by the
// prefix as for reads, a contact area's letter as written. Empty as for
// reads.
QByteArray FPPackWriteWordsCmd(int station, const QByteArray &prefix, int first, const QByteArray &data);
// A contact point of WCP: its area letter, word, bit and state.
struct FPContactPoint
{
    char area;
    int word;
    int bit;
    bool on;
};
QByteArray FPPackWriteBitsCmd(int station, const QList<FPContactPoint> &points);

// Whether the XOR of the answer's characters up to its fourth from the end
// equals the two hexadecimal characters before its last one.
bool FPCheckBCC(const char *answer, int length);
// The two-character code of an error answer ("%" station "!" code BCC
// CR); empty when the answer is too short to hold one.
QByteArray FPErrorCode(const char *answer, int length);
// The hexadecimal pairs from offset 6 up to the BCC, a byte each; false
// when one is not hexadecimal.
bool FPReadRspToBytes(const char *answer, int length, QByteArray &bytes);
// The length of the answer to a word read request: 4 x words + 9, the
// words from the request's own first and last address; 0 for a request of
// another form.
int FPGetReadWordsRspLen(const QByteArray &request);

// A bit address as area letter, word and bit: C and T contacts by their
// decimal number (word 65535, the number as bit), X, Y, R and L by their
// decimal word and a last hexadecimal digit as bit (R101A: word 101, bit
// 10). False for another letter or a number that does not read.
bool FPParseBitAddress(const QString &address, char &area, int &word, int &bit);

#endif // MEWTOCOLFRAME_H
