#ifndef MODBUSADDRESS_H
#define MODBUSADDRESS_H

#include <QByteArray>
#include <QString>

// Splits a Modbus address text such as "HR100", "FN6HR20", "HR5.12" or
// "DO1" into the area name, the 0-based offset (the number minus 1, 0xFFFF
// when there is no number) and the bit number. The area keeps the text's
// case; the area tests below ignore it. The bit number is left alone when
// the text has no ".".
void MbRTUSlaveParseAddress(const QString &text, QByteArray &area, unsigned short &offset, unsigned char &bit);

// A parsed address text. Without a "." the bit number is 0.
struct ModbusAddress
{
    // Registers and bits of each area, numbered 1 to 65536 in address texts.
    static constexpr quint64 AddressSpace = 65536;

    static ModbusAddress parse(const QString &text);
    // Whether the number of the text names no element of its area (past
    // 65536): such an address is refused, never wrapped to another one.
    static bool isBeyondAddressSpace(const QString &text);
    // Whether the text's area is one ModbusArea::isKnown takes, as
    // ModbusArea::isKnown(parse(text).area) answers.
    static bool namesKnownArea(const QString &text);

    QByteArray area;
    unsigned short offset = 0xFFFF;
    unsigned char bit = 0;
};

// Area tests, case-insensitive. Most compare a prefix, so that "HRSW"
// counts as holding registers and "FN6HRSW" as function 6 registers.
namespace ModbusArea {

bool beginsWith(const QByteArray &area, const char *prefix);

// DO or FN5DO: read with function 1.
bool isCoils(const QByteArray &area);
// HR or FN6HR: read with function 3.
bool isHoldingRegisters(const QByteArray &area);
// Coils and discrete inputs.
bool isBits(const QByteArray &area);
// One of the areas above or input registers (IR).
bool isKnown(const QByteArray &area);

// "SW" anywhere in the address text: double words travel high word first.
bool hasSwappedWords(const QString &addressText);

} // namespace ModbusArea

#endif // MODBUSADDRESS_H
