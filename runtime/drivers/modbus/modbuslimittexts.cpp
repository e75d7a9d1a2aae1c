/*
 * Builds the message for a command that breaks an operation's limits. text() picks a builder by
 * the style given at construction. The full and short builders know no function 6 series, so
 * text() first maps a series to the function 16 write of its width; the word-count builder gets
 * the operation unchanged and falls back on the full texts.
 */
#include "modbuslimittexts.h"

namespace {

// The function 16 write of the same width as a function 6 series.
ModbusOperation singleRequestOf(ModbusOperation operation)
{
    // Operations outside the function 6 series pass through unchanged, including the single
    // WriteWordFn6.
    switch (operation) {
    case ModbusOperation::WriteWordsFn6:
        return ModbusOperation::WriteWords;
    case ModbusOperation::WriteBytesFn6:
        return ModbusOperation::WriteBytes;
    case ModbusOperation::WriteDWordsFn6:
        return ModbusOperation::WriteDWords;
    default:
        return operation;
    }
}

} // namespace

QString ModbusLimitTexts::areaWriteText(const char *kind, const QString &addressText)
{
    // Both places are filled in one call, so a "%1" inside an argument is not replaced again.
    return QStringLiteral("can't write any %1 to %2").arg(QLatin1String(kind), addressText);
}

QString ModbusLimitTexts::text(ModbusOperation operation, int count, const QByteArray &area,
                               unsigned short offset) const
{
    switch (m_style) {
    case Short:
        return shortText(singleRequestOf(operation), count);
    case WordCount:
        // The operation goes in unmapped: this style words a function 6 series differently from a
        // function 16 write.
        return wordCountText(operation, count, area, offset);
    case Full:
        break;
    }
    return fullText(singleRequestOf(operation), count, area, offset);
}

QString ModbusLimitTexts::fullText(ModbusOperation operation, int count, const QByteArray &area,
                                   unsigned short offset) const
{
    // Held as an int, because offset 65535 becomes 65536, which an unsigned short would wrap to 0.
    const int number = offset + 1;
    const char *name = area.constData();
    switch (operation) {
    case ModbusOperation::ReadBits:
        return QString::asprintf("can't read %d bits from %s%u", count, name, unsigned(number));
    case ModbusOperation::ReadWords:
        return QString::asprintf("can't read any word from %s%d", name, number);
    case ModbusOperation::ReadDWords:
        return QString::asprintf("can't read any double word from %s%d", name, number);
    case ModbusOperation::ReadBytes:
        return QString::asprintf("can't read any byte from %s%d", name, number);
    case ModbusOperation::WriteCoils:
        // Writes go to coils or holding registers only, so the area is written out as DO or HR and
        // the argument is not used.
        return QString::asprintf("can't write %d bits to DO%d", count, number);
    case ModbusOperation::WriteWords:
    case ModbusOperation::WriteWordFn6:
        return QStringLiteral("can't write any word to HR%1").arg(number);
    case ModbusOperation::WriteBytes:
        return QStringLiteral("can't write any byte to HR%1").arg(number);
    case ModbusOperation::WriteDWords:
        return QStringLiteral("can't write any double word to HR%1").arg(number);
    case ModbusOperation::WriteWordsFn6:
    case ModbusOperation::WriteBytesFn6:
    case ModbusOperation::WriteDWordsFn6:
        break;
    }
    // Reached only by a function 6 series, which both callers replace before calling.
    return QString();
}

QString ModbusLimitTexts::shortText(ModbusOperation operation, int count) const
{
    switch (operation) {
    case ModbusOperation::ReadBits:
        return QString::asprintf("can't read %d bits ", count);
    case ModbusOperation::ReadWords:
        return QStringLiteral("can't read any word");
    case ModbusOperation::ReadDWords:
        return QStringLiteral("can't read any double word");
    case ModbusOperation::ReadBytes:
        return QStringLiteral("can't read any byte");
    case ModbusOperation::WriteCoils:
        return QString::asprintf("can't write %d bits ", count);
    case ModbusOperation::WriteWords:
        return QStringLiteral("can't write any word");
    case ModbusOperation::WriteWordFn6:
        return QStringLiteral("can't write any word ");
    case ModbusOperation::WriteBytes:
        return QStringLiteral("can't write any byte");
    case ModbusOperation::WriteDWords:
        return QStringLiteral("can't write any double word");
    case ModbusOperation::WriteWordsFn6:
    case ModbusOperation::WriteBytesFn6:
    case ModbusOperation::WriteDWordsFn6:
        // The series never arrives here either, since text() has mapped it.
        break;
    }
    return QString();
}

QString ModbusLimitTexts::wordCountText(ModbusOperation operation, int count, const QByteArray &area,
                                        unsigned short offset) const
{
    switch (operation) {
    case ModbusOperation::WriteWords:
    case ModbusOperation::WriteBytes:
    case ModbusOperation::WriteDWords:
        // The count is in registers whatever the width: one double word is reported as 2 words.
        return QString::asprintf("can't write %d words to HR%d", count, offset + 1);
    case ModbusOperation::WriteWordsFn6:
    case ModbusOperation::WriteBytesFn6:
    case ModbusOperation::WriteDWordsFn6:
        // A series of any width becomes a word write, so bytes at offset 4 give "can't write any
        // word to HR5".
        return fullText(ModbusOperation::WriteWordFn6, count, area, offset);
    default:
        return fullText(operation, count, area, offset);
    }
}
