/*
 * Builds the serial line's text frames and decodes the answers, with values written as hexadecimal
 * characters. hitachiRequest() joins a prefix, an area, a count field and data, then adds the sum.
 * The decoding functions check length and digits but not the sum, which hitachiAnswerSumHolds()
 * checks separately.
 */
#include "hitachiserialframe.h"

#include "checksum.h"
#include "drivertools.h"

namespace {

const char head[] = "0FFFF0000";

QByteArray withChecksum(QByteArray frame)
{
    return frame + getChecksum(frame);
}

// The data field of an answer as bytes; false when it is cut or not
// hexadecimal.
bool answerBytes(const QByteArray &answer, int characters, QByteArray &bytes)
{
    if (answer.size() < Hitachi::AnswerDataOffset + characters)
        return false;
    bytes.resize(characters / 2);
    const char *text = answer.constData() + Hitachi::AnswerDataOffset;
    for (int i = 0; i < bytes.size(); ++i) {
        quint32 value = 0;
        if (!hexFieldValue(text + 2 * i, 2, value))
            return false;
        bytes[i] = static_cast<char>(value);
    }
    return true;
}

} // namespace

QByteArray getPrefix(const char *hexText)
{
    // `hexText` spells bytes in hexadecimal: "41" adds the character A.
    return Hitachi::STX + QByteArray(head) + '4' + QByteArray::fromHex(hexText);
}

// The first character, STX, is left out of the sum, so `frame` must begin with it. A sum of 10 is
// written as 0A, then CR.
QByteArray getChecksum(const QByteArray &frame)
{
    // UInt8CheckSum answers 0 for an empty frame or a lone STX.
    const unsigned char sum =
        UInt8CheckSum(reinterpret_cast<const unsigned char *>(frame.constData()) + 1, frame.size() - 1);
    return QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + Hitachi::CR;
}

bool hitachiAnswerSumHolds(const QByteArray &answer)
{
    const int summedEnd = answer.size() - Hitachi::SumAndCrSize;
    // At least one character must stand between STX and the sum. The comparison is exact, so a sum
    // in lower-case digits does not match.
    return summedEnd > 1 && answer.endsWith(getChecksum(answer.left(summedEnd)));
}

QByteArray hitachiPollSequence()
{
    return QByteArray(1, Hitachi::ENQ) + "01" + Hitachi::CR;
}

QByteArray hitachiHandshakeRequest(int step)
{
    return Hitachi::STX + QByteArray(head) + (step == 0 ? "1002CB" : "1601D0") + Hitachi::CR;
}

// The parameter `head` hides the constant of that name; it must be the frame's whole beginning,
// STX included.
QByteArray hitachiRequest(const QByteArray &head, const HitachiArea &area, const QByteArray &count,
                          const QByteArray &data)
{
    return withChecksum(head + area.code + area.field + count + data);
}

QByteArray hexCountField(qint64 count)
{
    // 5 gives 05 and 240 gives F0; 256 would give three characters, as nothing is cut.
    return QByteArray::number(count, 16).toUpper().rightJustified(2, '0');
}

QByteArray decimalCountField(qint64 count)
{
    return QByteArray::number(count).rightJustified(2, '0');
}

QByteArray hitachiWordData(const QByteArray &words, bool bitArea)
{
    // The word 0x1234 goes out as 1234 in a word area and, mirrored, as 2C48 in a bit area.
    return hitachiWordsToBigEndian(words, bitArea).toHex().toUpper();
}

QByteArray hitachiBitValue(const QByteArray &bytes)
{
    return QByteArrayToWord(bytes) != 0 ? "80" : "00";
}

int hitachiWordAnswerSize(qint64 words)
{
    // Four characters a word and 16 for the rest of the frame: 10 words make 56.
    return int((words + 4) * 4);
}

int hitachiBitAnswerSize(qint64 bits)
{
    // Two characters a bit and the same 16 around them: 10 bits make 36.
    return int((bits + 8) * 2);
}

bool hitachiWordsFromAnswer(const QByteArray &answer, int words, bool bitArea, QByteArray &values)
{
    // Decoding goes into a local array first, so `values` is untouched when the answer is cut or
    // not hexadecimal.
    QByteArray bytes;
    if (!answerBytes(answer, 4 * words, bytes))
        return false;
    values = hitachiWordsFromBigEndian(bytes, bitArea);
    return true;
}

bool hitachiBitsFromAnswer(const QByteArray &answer, int bits, QByteArray &values)
{
    QByteArray bytes;
    if (!answerBytes(answer, 2 * bits, bytes))
        return false;
    values.resize(bits);
    for (int i = 0; i < bits; ++i)
        values[i] = bytes.at(i) != 0 ? 1 : 0;
    return true;
}
