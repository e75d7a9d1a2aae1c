#include "modbusaddress.h"

#include <cctype>
#include <cstring>

void MbRTUSlaveParseAddress(const QString &text, QByteArray &area, unsigned short &offset, unsigned char &bit)
{
    const QByteArray chars = text.toLatin1();
    int position = 0;
    if (!chars.isEmpty() && std::toupper(uchar(chars.at(0))) == 'F') {
        area.append(chars.left(3));
        position = 3;
    }
    while (position < chars.size() && std::isalpha(uchar(chars.at(position))))
        area.append(chars.at(position++));

    if (position >= chars.size() || !std::isdigit(uchar(chars.at(position)))) {
        offset = 0xFFFF;
        return;
    }
    unsigned int number = 0;
    while (position < chars.size() && std::isdigit(uchar(chars.at(position))))
        number = number * 10 + unsigned(chars.at(position++) - '0');
    offset = static_cast<unsigned short>(number - 1);

    if (position < chars.size() && chars.at(position) == '.') {
        ++position;
        unsigned int bitNumber = 0;
        while (position < chars.size() && std::isdigit(uchar(chars.at(position))))
            bitNumber = bitNumber * 10 + unsigned(chars.at(position++) - '0');
        bit = static_cast<unsigned char>(bitNumber);
    }
}

ModbusAddress ModbusAddress::parse(const QString &text)
{
    ModbusAddress address;
    MbRTUSlaveParseAddress(text, address.area, address.offset, address.bit);
    return address;
}

namespace ModbusArea {

bool beginsWith(const QByteArray &area, const char *prefix)
{
    const int length = int(std::strlen(prefix));
    return area.size() >= length && qstrnicmp(area.constData(), prefix, uint(length)) == 0;
}

bool isCoils(const QByteArray &area)
{
    return beginsWith(area, "DO") || beginsWith(area, "FN5DO");
}

bool isHoldingRegisters(const QByteArray &area)
{
    return beginsWith(area, "HR") || beginsWith(area, "FN6HR");
}

bool isBits(const QByteArray &area)
{
    return isCoils(area) || beginsWith(area, "DI");
}

bool isKnown(const QByteArray &area)
{
    return isBits(area) || isHoldingRegisters(area) || beginsWith(area, "IR");
}

bool hasSwappedWords(const QString &addressText)
{
    return addressText.contains(QLatin1String("SW"), Qt::CaseInsensitive);
}

} // namespace ModbusArea
