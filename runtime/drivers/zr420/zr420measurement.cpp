/*
 * Unpacks a measurement answer with shifts and masks. block() relies on isAnswer() for the length
 * that its fixed indexes need, then stores the raw fields, swapping the values to low byte first,
 * and computes both floats from the same answer bytes.
 */
#include "zr420measurement.h"

#include <QtEndian>

#include <cstring>

namespace Zr420Measurement {

namespace {

quint8 byteAt(const QByteArray &bytes, int i)
{
    // char may be signed: 0x85 would then be -123 and spoil the shifts and sums.
    return quint8(bytes.at(i));
}

void putFloat(QByteArray &block, int offset, double value)
{
    const float single = float(value);
    quint32 bits;
    std::memcpy(&bits, &single, sizeof bits);
    qToLittleEndian(bits, block.data() + offset);
}

} // namespace

bool isAnswer(const QByteArray &answer)
{
    // The size is tested first because at(0) is not allowed on an empty array.
    return answer.size() == AnswerBytes && answer.at(0) == Request;
}

QByteArray block(const QByteArray &answer)
{
    if (!isAnswer(answer))
        return QByteArray();
    const quint8 format = byteAt(answer, 2);
    const int decimals = format >> 6;
    const bool negative = format & 0x20;
    const quint8 secondHigh = byteAt(answer, 5) & 0x7F;

    QByteArray out(BlockBytes, '\0');
    out[0] = char(byteAt(answer, 1) & 0x0F);
    out[1] = char(decimals);
    out[2] = char(negative ? 1 : 0);
    out[3] = char(format & 0x1F);
    out[4] = answer.at(4);
    out[5] = answer.at(3);
    out[6] = char(byteAt(answer, 5) >> 7);
    out[7] = answer.at(6);
    out[8] = char(secondHigh);

    static const double scales[] = {1, 0.1, 0.01, 0.001};
    const int first = byteAt(answer, 3) * 256 + byteAt(answer, 4);
    // With format 0x60 and 0x0258 this is 600 * 0.1 * -1 = -60.0.
    putFloat(out, FirstValueOffset, first * scales[decimals] * (negative ? -1 : 1));
    const int second = secondHigh * 256 + byteAt(answer, 6);
    putFloat(out, SecondValueOffset, second * 0.1);
    return out;
}

} // namespace Zr420Measurement
