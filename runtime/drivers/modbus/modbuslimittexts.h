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
    WriteDWords,
    // Function 6 series, one request per register, by the width of the data.
    WriteWordsFn6,
    WriteBytesFn6,
    WriteDWordsFn6
};

// What a driver says when a command breaks an operation's limits: the full
// texts name the area and the 1-based address, the short ones do not. The
// word-count texts are the full ones, except that a function 16 write of
// any width names its register count ("can't write 2 words to HR65536") and
// a function 6 series is a series of words.
class ModbusLimitTexts
{
public:
    enum Style { Full, Short, WordCount };

    explicit ModbusLimitTexts(Style style = Full) : m_style(style) {}

    // "can't write any <kind> to <address text>": the area takes no such write.
    static QString areaWriteText(const char *kind, const QString &addressText);

    // `count` is the bit or coil count of bit operations and the register
    // count of register writes; `offset` is 0-based.
    QString text(ModbusOperation operation, int count, const QByteArray &area, unsigned short offset) const;

private:
    QString fullText(ModbusOperation operation, int count, const QByteArray &area, unsigned short offset) const;
    QString shortText(ModbusOperation operation, int count) const;
    QString wordCountText(ModbusOperation operation, int count, const QByteArray &area, unsigned short offset) const;

    Style m_style;
};

#endif // MODBUSLIMITTEXTS_H
