#include "aj71address.h"

#include "drivertools.h"

namespace {

// The number at `from` in `base`, read up to the first character that is
// not one of its digits; -1 when there is none or it has more than `digits`
// digits' worth.
qint64 numberAt(const QString &text, int from, int base, int digits)
{
    qint64 value = 0;
    qint64 limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= base;
    int at = from;
    for (; at < text.size(); ++at) {
        const int digit = hexDigitValue(text.at(at).toLatin1());
        if (digit < 0 || digit >= base)
            break;
        value = value * base + digit;
        if (value >= limit)
            return -1;
    }
    return at > from ? value : -1;
}

QByteArray printed(qint64 value, int base, int digits)
{
    return QByteArray::number(value, base).toUpper().rightJustified(digits, '0');
}

// letter + number at `from` in `base` printed in `digits` digits.
QByteArray headDevice(const QByteArray &name, const QString &text, int from, int base, int digits)
{
    const qint64 number = numberAt(text, from, base, digits);
    if (number < 0)
        return QByteArray();
    return name + printed(number, base, digits);
}

QByteArray shortHeadDevice(const QString &text)
{
    const char letter = text.at(0).toLatin1();
    switch (letter) {
    case 'D': case 'F': case 'M': case 'R':
        return headDevice(QByteArray(1, letter), text, 1, 10, 4);
    case 'B': case 'W': case 'X': case 'Y':
        return headDevice(QByteArray(1, letter), text, 1, 16, 4);
    case 'T': case 'C':
        if (text.size() > 1 && text.at(1) == QLatin1Char('V'))
            return headDevice(QByteArray(1, letter) + 'N', text, 2, 10, 3);
        return headDevice(QByteArray(1, letter) + 'C', text, 1, 10, 3);
    default:
        return QByteArray();
    }
}

QByteArray longHeadDevice(const QString &text)
{
    const char letter = text.at(0).toLatin1();
    switch (letter) {
    case 'D': case 'F': case 'L': case 'M': case 'R': case 'S':
        return headDevice(QByteArray(1, letter), text, 1, 10, 6);
    case 'B': case 'W': case 'X': case 'Y':
        return headDevice(QByteArray(1, letter), text, 1, 16, 6);
    case 'T': case 'C':
        if (text.size() < 2 || !text.at(1).isLetter())
            return QByteArray();
        return headDevice(QByteArray(1, letter) + text.at(1).toLatin1(), text, 2, 10, 5);
    default:
        return QByteArray();
    }
}

bool isDigitOf(const QString &text, int at, int base)
{
    if (at >= text.size())
        return false;
    const int digit = hexDigitValue(text.at(at).toLatin1());
    return digit >= 0 && digit < base;
}

} // namespace

QByteArray AJ71AddressToHeadDevice(const QString &address, int width)
{
    const QString text = address.toUpper();
    if (text.isEmpty())
        return QByteArray();
    return width == 7 ? longHeadDevice(text) : shortHeadDevice(text);
}

bool AJ71IsWordReg(const QString &address, int width)
{
    const QString text = address.toUpper();
    if (text.size() < 2)
        return false;
    switch (text.at(0).toLatin1()) {
    case 'D': case 'R':
        return isDigitOf(text, 1, 10);
    case 'W':
        return isDigitOf(text, 1, 16);
    case 'T': case 'C':
        return text.at(1) == QLatin1Char(width == 7 ? 'N' : 'V');
    default:
        return false;
    }
}

int AJ71GetBitNo(const QString &address)
{
    if (address.size() < 3 || address.at(address.size() - 2).isLetterOrNumber())
        return -1;
    return hexDigitValue(address.at(address.size() - 1).toLatin1());
}

QString AJ71BitWordAddress(const QString &address)
{
    return address.left(address.size() - 2);
}

bool AJ71IsSpecialRelay(const QString &address)
{
    return address.startsWith(QLatin1String("M9")) && numberAt(address, 1, 10, 9) > 8999;
}
