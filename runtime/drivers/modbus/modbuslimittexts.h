#ifndef MODBUSLIMITTEXTS_H
#define MODBUSLIMITTEXTS_H

#include <QByteArray>
#include <QString>

// The operations of a Modbus master whose limits are checked before sending.
enum class ModbusOperation {
    ReadBits,
    ReadWords,
    ReadDWords,
    ReadBytes,
    WriteCoils,
    WriteWords,
    WriteWordFn6,
    WriteBytes,
    WriteDWords
};

// What a driver says when a command breaks an operation's limits: the full
// texts name the area and the 1-based address, the short ones do not.
class ModbusLimitTexts
{
public:
    enum Style { Full, Short };

    explicit ModbusLimitTexts(Style style = Full) : m_style(style) {}

    // "can't write any <kind> to <address text>": the area takes no such write.
    static QString areaWriteText(const char *kind, const QString &addressText);

    // `count` is the bit or coil count of bit operations; `offset` is 0-based.
    QString text(ModbusOperation operation, int count, const QByteArray &area, unsigned short offset) const;

private:
    QString fullText(ModbusOperation operation, int count, const QByteArray &area, unsigned short offset) const;
    QString shortText(ModbusOperation operation, int count) const;

    Style m_style;
};

#endif // MODBUSLIMITTEXTS_H
