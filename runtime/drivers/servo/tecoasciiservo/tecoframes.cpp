/*
 * Builds the drive's commands as text and takes its replies and the tag addresses apart. The four
 * pack functions share one path: hex writes the fields and withChecksum adds the sum over the
 * whole text. The value readers look at the digits behind the lead character and do not test the
 * sum, so a caller has to ask checksumHolds for that. Nothing is kept between calls.
 */
#include "tecoframes.h"

#include "checksum.h"
#include "drivertools.h"

namespace TecoAsciiServo {

namespace {

QByteArray hex(quint32 value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

QByteArray withChecksum(const QByteArray &text)
{
    // For "R521" the bytes 52, 35, 32 and 31 add up to EA, so the command is "R521EA".
    return text + hex(UInt8CheckSum(reinterpret_cast<const unsigned char *>(text.constData()), text.size()), 2);
}

bool valueOf(const QByteArray &reply, int digits, QByteArray &value)
{
    quint32 number = 0;
    if (reply.size() < 1 + digits || !hexFieldValue(reply.constData() + 1, digits, number))
        return false;
    value = digits == 4 ? wordToByteArray(quint16(number)) : intToByteArray(int(number));
    return true;
}

bool parameterNumber(const QString &text, quint8 &param)
{
    bool ok = false;
    const uint number = text.toUInt(&ok, 16);
    // Only digits: toUInt would take a sign or blanks too.
    for (QChar c : text) {
        // This also refuses the "x" of a "0x" prefix, which toUInt accepts in base 16.
        if (hexDigitValue(c.toLatin1()) < 0)
            ok = false;
    }
    if (!ok || number > 0xFF)
        return false;
    param = quint8(number);
    return true;
}

} // namespace

QByteArray packR5(quint8 param)
{
    return withChecksum("R5" + hex(param, 2));
}

QByteArray packL5(quint8 param)
{
    return withChecksum("L5" + hex(param, 2));
}

QByteArray packW5(quint8 param, quint16 value)
{
    return withChecksum("W5" + hex(param, 2) + hex(value, 4));
}

QByteArray packM5(quint8 param, quint32 value)
{
    return withChecksum("M5" + hex(param, 2) + hex(value, 8));
}

bool checksumHolds(const QByteArray &reply)
{
    const int n = reply.size();
    quint32 sum = 0;
    // At least one byte has to stand before the two digits of the sum.
    if (n < 3 || !hexFieldValue(reply.constData() + n - 2, 2, sum))
        return false;
    return UInt8CheckSum(reinterpret_cast<const unsigned char *>(reply.constData()), n - 2) == sum;
}

bool r5Value(const QByteArray &reply, QByteArray &value)
{
    return valueOf(reply, 4, value);
}

bool l5Value(const QByteArray &reply, QByteArray &value)
{
    return valueOf(reply, 8, value);
}

bool parseAddress(const QString &address, quint8 &param, bool &wide)
{
    wide = !address.startsWith(QLatin1Char('W'));
    return parameterNumber(address.mid(wide ? 2 : 1), param);
}

bool parseBitAddress(const QString &address, quint8 &param, int &bit)
{
    const QString rest = address.mid(address.startsWith(QLatin1String("DW"), Qt::CaseInsensitive) ? 2 : 1);
    const int point = rest.indexOf(QLatin1Char('.'));
    if (point < 0 || point == rest.size() - 1 || !parameterNumber(rest.left(point), param))
        return false;
    bool ok = false;
    // Decimal, unlike the parameter: "DW10.17" is bit 17 of parameter 0x10. No upper limit is
    // checked here.
    bit = rest.mid(point + 1).toInt(&ok, 10);
    return ok && bit >= 0;
}

} // namespace TecoAsciiServo
