/*
 * Turns word and contact accesses into request text and takes answers apart again. A word request
 * passes from the prefix lookup through a range check to framing, while a WCP request checks its
 * own points; both hand back an empty QByteArray when the request cannot be built. The answer
 * functions work on a raw pointer and length and each looks at one aspect, so decoding the data
 * says nothing about the checksum, station or echo. Nothing is kept between calls.
 */
#include "mewtocolframe.h"

#include "checksum.h"
#include "drivertools.h"

#include <QList>

namespace {

// The field widths of the word commands' addresses.
constexpr int dataWordDigits = 5;
constexpr int otherWordDigits = 4;

QByteArray bccOf(const char *text, int length)
{
    const unsigned char bcc = XorUInt8CheckSum(reinterpret_cast<const unsigned char *>(text), length);
    // The padding keeps a small checksum two characters wide: 7 becomes "07".
    return QByteArray::number(bcc, 16).toUpper().rightJustified(2, '0');
}

QByteArray framed(QByteArray text)
{
    text += bccOf(text.constData(), text.size());
    text += Mewtocol::CR;
    return text;
}

QByteArray stationHead(int station)
{
    // Station 238 becomes "%EE#". The padding never shortens, so a station above 255 would widen
    // the field and shift all that follows; callers keep it within 0 to 255.
    return '%' + QByteArray::number(station, 16).toUpper().rightJustified(2, '0') + '#';
}

QByteArray numberField(qint64 number, int digits)
{
    return QByteArray::number(number).rightJustified(digits, '0');
}

bool fits(qint64 first, qint64 count, int digits)
{
    qint64 limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    // The last address decides: two words from 99999 end at 100000, which needs a sixth digit. The
    // 64-bit sum cannot wrap when an int start is near its maximum.
    return first >= 0 && count >= 1 && first + count - 1 < limit;
}

// The command and area operand of a word access by its prefix, with the
// width of its address fields; false for a prefix of no command family.
bool wordCommand(const QByteArray &prefix, bool write, QByteArray &command, int &digits)
{
    if (prefix.isEmpty())
        return false;
    const char first = QChar::fromLatin1(prefix.at(0)).toUpper().toLatin1();
    switch (first) {
    case 'D':
    case 'F':
    case 'L':
        command = QByteArray(write ? "WD" : "RD") + first;
        digits = dataWordDigits;
        return true;
    case 'E':
        command = write ? "WK" : "RK";
        digits = otherWordDigits;
        return true;
    case 'S':
        command = write ? "WS" : "RS";
        digits = otherWordDigits;
        return true;
    case 'W':
        if (prefix.size() < 2)
            return false;
        command = QByteArray(write ? "WCC" : "RCC")
            + (write ? prefix.at(1) : QChar::fromLatin1(prefix.at(1)).toUpper().toLatin1());
        digits = otherWordDigits;
        return true;
    default:
        return false;
    }
}

QByteArray wordRequest(int station, const QByteArray &command, int digits, int first, int count,
                       const QByteArray &data = QByteArray())
{
    if (!fits(first, count, digits))
        return QByteArray();
    return framed(stationHead(station) + command + numberField(first, digits)
                  + numberField(qint64(first) + count - 1, digits) + data);
}

} // namespace

QByteArray FPPackReadWordsCmd(int station, const QByteArray &prefix, int first, int count)
{
    QByteArray command;
    int digits = 0;
    if (!wordCommand(prefix, false, command, digits))
        return QByteArray();
    return wordRequest(station, command, digits, first, count);
}

QByteArray FPPackRCCCmd(int station, char areaLetter, int firstWord, int count)
{
    return wordRequest(station, QByteArray("RCC") + areaLetter, otherWordDigits, firstWord, count);
}

// The word count is half the byte count, rounded down, so an odd last byte is left out and three
// bytes must be padded to four to go out as two words. No data gives a count of 0, which the range
// check turns into an empty request.
QByteArray FPPackWriteWordsCmd(int station, const QByteArray &prefix, int first, const QByteArray &data)
{
    QByteArray command;
    int digits = 0;
    if (!wordCommand(prefix, true, command, digits))
        return QByteArray();
    // Each word as its first and then its second byte: low byte first.
    return wordRequest(station, command, digits, first, data.size() / 2, data.left(data.size() / 2 * 2).toHex().toUpper());
}

QByteArray FPPackWriteBitsCmd(int station, const QList<FPContactPoint> &points)
{
    QByteArray text = stationHead(station) + "WCP" + QByteArray::number(points.size());
    for (const FPContactPoint &point : points) {
        // One point out of range drops the whole request, so no part of a list is written alone.
        if (point.word < 0 || point.word > Mewtocol::MaxContactPointWord || point.bit < 0 || point.bit > 15)
            return QByteArray();
        text += point.area + numberField(point.word, 3) + QByteArray::number(point.bit, 16).toUpper()
            + (point.on ? '1' : '0');
    }
    return framed(text);
}

bool FPCheckBCC(const char *answer, int length)
{
    if (length < 4)
        return false;
    // The last three characters are the BCC and the CR, so the sum stops before them. The CR
    // itself is not looked at, and a lower-case BCC is accepted.
    return bccOf(answer, length - 3) == QByteArray(answer + length - 3, 2).toUpper();
}

bool FPReadRspToBytes(const char *answer, int length, QByteArray &bytes)
{
    const int characters = length - 3 - Mewtocol::AnswerDataOffset;
    // A 13-character answer has 4 data characters, thus 2 bytes; one of 9 characters has none and
    // succeeds with empty bytes.
    if (characters < 0 || characters % 2 != 0)
        return false;
    bytes.resize(characters / 2);
    for (int i = 0; i < bytes.size(); ++i) {
        quint32 value = 0;
        // On failure `bytes` already has its full size and may be partly filled, so the caller
        // must drop it.
        if (!hexFieldValue(answer + Mewtocol::AnswerDataOffset + 2 * i, 2, value))
            return false;
        bytes[i] = static_cast<char>(value);
    }
    return true;
}

int FPGetReadWordsRspLen(const QByteArray &request)
{
    // "%", station, "#", then RCC and a letter, RD and a letter, RK or RS:
    // the sixth character tells where the two addresses are and how wide.
    if (request.size() < 6)
        return 0;
    int at = 0;
    int digits = 0;
    switch (request.at(5)) {
    case 'C':
        at = 8;
        digits = otherWordDigits;
        break;
    case 'D':
        at = 7;
        digits = dataWordDigits;
        break;
    case 'K':
    case 'S':
        at = 6;
        digits = otherWordDigits;
        break;
    default:
        return 0;
    }
    if (request.size() < at + 2 * digits)
        return 0;
    bool firstOk = false;
    bool lastOk = false;
    const int first = request.mid(at, digits).toInt(&firstOk);
    const int last = request.mid(at + digits, digits).toInt(&lastOk);
    if (!firstOk || !lastOk || last < first)
        return 0;
    // Both addresses are inclusive: 00000 to 00026 are 27 words, thus 117 characters.
    return 4 * (last - first + 1) + Mewtocol::ShortAnswerSize;
}

bool FPParseBitAddress(const QString &address, char &area, int &word, int &bit)
{
    if (address.isEmpty())
        return false;
    const QChar letter = address.at(0).toUpper();
    bool ok = false;
    if (letter == QLatin1Char('C') || letter == QLatin1Char('T')) {
        const int number = address.mid(1).toInt(&ok, 10);
        if (!ok || number < 0)
            return false;
        area = letter.toLatin1();
        // This word lies above MaxContactPointWord, so FPPackWriteBitsCmd refuses a timer or
        // counter contact passed on as parsed.
        word = 65535;
        bit = number;
        return true;
    }
    if (letter != QLatin1Char('X') && letter != QLatin1Char('Y') && letter != QLatin1Char('R')
        && letter != QLatin1Char('L'))
        return false;
    if (address.size() < 2)
        return false;
    const int bitValue = hexDigitValue(address.back().toLatin1());
    const QString wordText = address.mid(1, address.size() - 2);
    const int wordValue = wordText.isEmpty() ? 0 : wordText.toInt(&ok, 10);
    // `ok` stays false when there is no word text, hence the separate test for it: "Y5" is word 0,
    // bit 5.
    if (bitValue < 0 || (!wordText.isEmpty() && (!ok || wordValue < 0)))
        return false;
    area = letter.toLatin1();
    word = wordValue;
    bit = bitValue;
    return true;
}

QByteArray FPErrorCode(const char *answer, int length)
{
    if (length < 6)
        return QByteArray();
    // The code follows "%", two station characters and "!". Whether the "!" is there is for the
    // caller to check.
    return QByteArray(answer + 4, 2);
}
