#include "ppiaddress.h"

namespace {

// The address field is 24 bits of bit address: objects are numbered in
// it, byte addresses take three bits more.
const unsigned int largestNumber = 0xFFFFFF;
const unsigned int largestByte = largestNumber / 8;

bool digitsOf(const QStringRef &text, unsigned int limit, unsigned int &number)
{
    quint64 value = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            continue;
        value = value * 10 + quint64(c.digitValue());
        if (value > limit)
            return false;
    }
    number = static_cast<unsigned int>(value);
    return true;
}

} // namespace

bool S7_200_PPIExtractByteAddress(const QString &text, unsigned int &number)
{
    return digitsOf(QStringRef(&text), largestNumber, number);
}

bool S7_200_PPIExtractAddress(const QString &text, unsigned int &byte, unsigned int &bit)
{
    if (text.isEmpty())
        return false;
    const QChar last = text.at(text.size() - 1);
    if (last < QLatin1Char('0') || last > QLatin1Char('7'))
        return false;
    bit = static_cast<unsigned int>(last.unicode() - '0');
    const int point = text.indexOf(QLatin1Char('.'));
    return digitsOf(point < 0 ? QStringRef(&text) : text.leftRef(point), largestByte, byte);
}
