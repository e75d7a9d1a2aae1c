#include "fxcomplinkaddress.h"

#include "drivertools.h"

namespace {

struct Field
{
    const char *kind; // the letter after a timer's or counter's
    int digits;
};

} // namespace

FxComplinkAddress FxComplinkAddress::parse(const QString &address)
{
    const QByteArray prefix = ExtractPrefixSymbol(address);
    if (prefix.isEmpty() || !QChar::isLetter(uchar(prefix.at(0))))
        return {};
    const char letter = QChar::toUpper(uchar(prefix.at(0)));
    const int base = letter == 'X' || letter == 'Y' ? 8 : 10;
    bool converted = false;
    const uint number = address.mid(prefix.size()).toUInt(&converted, base);
    if (!converted || number > 0xFFFF)
        return {};
    FxComplinkAddress parsed;
    parsed.letter = letter;
    parsed.number = quint16(number);
    return parsed;
}

QByteArray FxComplinkAddress::headDevice(HeadForm form) const
{
    const bool timerOrCounter = letter == 'T' || letter == 'C';
    const int base = letter == 'X' || letter == 'Y' ? 8 : 10;
    Field field{"", form == LongWordHead ? 6 : 4};
    if (timerOrCounter)
        field = form == BitHead ? Field{"S", 3} : Field{"N", form == LongWordHead ? 5 : 3};
    const QByteArray digits = QByteArray::number(number, base);
    if (digits.size() > field.digits)
        return QByteArray();
    return QByteArray(1, letter) + field.kind + digits.rightJustified(field.digits, '0');
}
