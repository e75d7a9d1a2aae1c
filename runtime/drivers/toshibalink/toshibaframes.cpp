#include "toshibaframes.h"

#include "drivertools.h"

namespace Toshiba {

const Area Io = {10, 512};
const Area Gio = {11, 256};
const Area Pio = {12, 128};

namespace {

// A header and its text: the header carries the text's length.
QByteArray message(char kind, const char *direction, const QByteArray &text)
{
    return Soh + QByteArray("TLT1R051") + kind + direction + "00000101"
        + QByteArray::number(text.size()).rightJustified(4, '0') + text;
}

QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

QByteArray bitNumber(int bit)
{
    return QByteArray::number(quint16(bit)).rightJustified(4, '0');
}

// The text behind the first `mark` up to the next ETX.
bool textAfter(const QByteArray &message, const QByteArray &mark, QByteArray &text)
{
    const int start = message.indexOf(mark);
    if (start < 0)
        return false;
    const int from = start + mark.size();
    const int end = message.indexOf(Etx, from);
    if (end < 0)
        return false;
    text = message.mid(from, end - from);
    return true;
}

} // namespace

const Area &areaOf(const QString &address)
{
    const QByteArray prefix = ExtractPrefixSymbol(address).left(3).toUpper();
    if (prefix == "GIO")
        return Gio;
    if (prefix == "PIO")
        return Pio;
    return Io;
}

bool isAreaAddress(const QString &address)
{
    return address.contains(QLatin1String("IO"), Qt::CaseInsensitive);
}

QByteArray areaReadRequest(const Area &area)
{
    return message(Enq, "R", Stx + QByteArray("0") + twoDigits(12) + twoDigits(area.code) + "99" + Etx);
}

QByteArray bitWriteRequest(const Area &area, int bit, bool value)
{
    return message(Enq, "R", Stx + QByteArray("010") + twoDigits(area.code) + bitNumber(bit) + (value ? '1' : '0')
                                 + Etx);
}

QByteArray acknowledgement()
{
    return message(Ack, "W", Stx + QByteArray("00000") + Etx);
}

bool findImage(const QByteArray &message, const Area &area, QByteArray &characters)
{
    return textAfter(message, Stx + QByteArray("012") + twoDigits(area.code), characters);
}

bool holdsBitAnswer(const QByteArray &message, const Area &area, int bit)
{
    const QByteArray answer = Stx + QByteArray("013") + twoDigits(area.code) + bitNumber(bit);
    const QByteArray ioAnswer = Stx + QByteArray("013") + twoDigits(Io.code) + bitNumber(bit);
    return message.contains(answer) || message.contains(ioAnswer);
}

bool holdsWaiting(const QByteArray &message)
{
    return message.contains(Stx + QByteArray("0131")) || message.contains(Stx + QByteArray("0141"));
}

bool holdsEot(const QByteArray &message)
{
    return message.contains(Eot);
}

QByteArray nakText(const QByteArray &message)
{
    QByteArray text;
    return textAfter(message, QByteArray(1, Nak) + Stx, text) ? text : QByteArray();
}

QByteArray firstText(const QByteArray &message)
{
    QByteArray text;
    return textAfter(message, QByteArray(1, Stx), text) ? text : QByteArray();
}

QByteArray imageBits(const QByteArray &characters)
{
    QByteArray bits((characters.size() + 7) / 8, '\0');
    for (int i = 0; i < characters.size(); ++i) {
        if (characters.at(i) == '1')
            setBit(bits, i, true);
    }
    return bits;
}

bool maskBits(const QByteArray &characters, int bits, QByteArray &mask)
{
    if (characters.size() > bits)
        return false;
    mask = QByteArray(bits / 8, '\0');
    for (int i = 0; i < characters.size(); ++i) {
        if (characters.at(i) == '0' || characters.at(i) == '1')
            setBit(mask, i, true);
    }
    return true;
}

} // namespace Toshiba
