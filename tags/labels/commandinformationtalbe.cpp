#include "commandinformationtalbe.h"

#include <QDebug>
#include <QSet>
#include <QtMath>

namespace label {

namespace {

bool passesFilter(int type, int wanted)
{
    if (wanted == -1)
        return true;
    if (wanted == BitType)
        return type == BitType;
    return type != BitType;
}

bool isRegister(int type)
{
    return type != BitType;
}

bool isBit(int type)
{
    return type == BitType;
}

bool isReserve(int type)
{
    return type == ReserveType;
}

QString addressWithoutStation(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    return parts.size() >= 2 ? parts.at(1) : text;
}

int ceilDivide(int value, int divisor)
{
    return qCeil(double(value) / double(divisor));
}

} // namespace

void CommandInformationTalbe::addCommandFormatter(const CommandFormatter &formatter)
{
    m_formatters.append(formatter);
}

CommandFormatter CommandInformationTalbe::getFormatterAtIndex(int index) const
{
    return formatterAt(index);
}

bool CommandInformationTalbe::isValidIndex(int index) const
{
    return index >= 0 && index < m_formatters.size();
}

bool CommandInformationTalbe::checkIndex(int index, const char *operation) const
{
    if (isValidIndex(index))
        return true;
    qDebug().noquote() << QStringLiteral("CommandInformationTalbe::%1 wrong type_index ")
                                  .arg(QLatin1String(operation))
                       << index;
    return false;
}

const CommandFormatter &CommandInformationTalbe::formatterAt(int index) const
{
    static const CommandFormatter none;
    return isValidIndex(index) ? m_formatters.at(index) : none;
}

int CommandInformationTalbe::getFormatterIndexByPattern(const QString &patternText) const
{
    for (int i = 0; i < m_formatters.size(); ++i) {
        if (m_formatters.at(i).pattern() == patternText)
            return i;
    }
    return -1;
}

int CommandInformationTalbe::getFirstMatchedAddressIndex(const QString &text, int wanted) const
{
    for (int i = 0; i < m_formatters.size(); ++i) {
        const CommandFormatter &formatter = m_formatters.at(i);
        if (passesFilter(formatter.type(), wanted) && formatter.isAddressValid(text))
            return i;
    }
    return -1;
}

QList<int> CommandInformationTalbe::getAllMatchedSymbo(const QString &prefix, int wanted) const
{
    QList<int> indices;
    for (int i = 0; i < m_formatters.size(); ++i) {
        const CommandFormatter &formatter = m_formatters.at(i);
        if (formatter.prefixSymbol() == prefix && passesFilter(formatter.type(), wanted))
            indices.append(i);
    }
    return indices;
}

QList<int> CommandInformationTalbe::getAllPartialMatchedAddressIndex(const QString &text,
                                                                     int wanted) const
{
    const int addressLength = addressWithoutStation(text).size();
    QList<int> indices;
    for (int i = 0; i < m_formatters.size(); ++i) {
        const CommandFormatter &formatter = m_formatters.at(i);
        if (passesFilter(formatter.type(), wanted) && formatter.matchedLength(text) >= addressLength)
            indices.append(i);
    }
    return indices;
}

QString CommandInformationTalbe::getCatchTableName(const QString &text, int wanted) const
{
    const int index = getFirstMatchedAddressIndex(text, wanted);
    return index == -1 ? QString() : m_formatters.at(index).catchTable();
}

int CommandInformationTalbe::bitOffset(int index, const QString &text) const
{
    if (!checkIndex(index, "bitOffset"))
        return -1;
    return m_formatters.at(index).getbitOffset(text);
}

QString CommandInformationTalbe::continueRule(int index) const
{
    if (!checkIndex(index, "continueRule"))
        return QStringLiteral("N");
    return m_formatters.at(index).continueRule();
}

bool CommandInformationTalbe::canConvertRegisterCommand(int index) const
{
    if (!checkIndex(index, "canConvertRegisterCommand"))
        return false;
    return m_formatters.at(index).canConvertRegisterCommand();
}

QList<CommunicatorCommand> CommandInformationTalbe::makeContinueCommandwithCap(
    int index, const CommunicatorCommand &command, int count, int step, bool checkRange) const
{
    if (!checkIndex(index, "makeContinueCommand"))
        return {};
    return m_formatters.at(index).makeContinueCommandwithCap(command, count, step, checkRange);
}

QList<CommunicatorCommand> CommandInformationTalbe::makeContinueCommand(
    int index, const CommunicatorCommand &command, int count) const
{
    if (!checkIndex(index, "makeContinueCommand"))
        return {};
    return m_formatters.at(index).makeContinueCommand(command, count);
}

QList<CommunicatorCommand> CommandInformationTalbe::normalizeCommand(
    int index, const CommunicatorCommand &command) const
{
    if (!checkIndex(index, "autoCompleteCommand"))
        return {};
    return m_formatters.at(index).autoCompleteCommand(command);
}

int CommandInformationTalbe::addressRange(int index, const QString &text) const
{
    if (!checkIndex(index, "addressRange"))
        return -1;
    return m_formatters.at(index).getAddresRangePart(text);
}

int CommandInformationTalbe::datasize(int index) const
{
    if (!checkIndex(index, "datasize"))
        return -1;
    return int(m_formatters.at(index).datasize());
}

int CommandInformationTalbe::blocksize(int index) const
{
    if (!checkIndex(index, "blocksize"))
        return -1;
    return m_formatters.at(index).blocksize();
}

int CommandInformationTalbe::rangeEnd(int index) const
{
    if (!checkIndex(index, "rangeEnd"))
        return -1;
    return m_formatters.at(index).rangeEnd();
}

int CommandInformationTalbe::datatype(int index) const
{
    if (!checkIndex(index, "datatype"))
        return -1;
    return m_formatters.at(index).type();
}

QString CommandInformationTalbe::getPrefixSymbolByTypeID(int index) const
{
    return isValidIndex(index) ? m_formatters.at(index).prefixSymbol() : QString();
}

QString CommandInformationTalbe::formatstring(int index) const
{
    return isValidIndex(index) ? m_formatters.at(index).formatString() : QString();
}

int CommandInformationTalbe::base(int index) const
{
    return isValidIndex(index) ? m_formatters.at(index).base() : 10;
}

int CommandInformationTalbe::alignmentSize(int index) const
{
    return formatterAt(index).aligmentSize();
}

bool CommandInformationTalbe::isSemenseSepcialType(int index) const
{
    return formatterAt(index).isSemenseSepcialType();
}

bool CommandInformationTalbe::isTypeNeedAlignmentByte(int index) const
{
    return formatterAt(index).isTypeRangeNeedAlignmentByte();
}

bool CommandInformationTalbe::needOptimize(int index) const
{
    return formatterAt(index).needOptimize();
}

QList<CommunicatorCommand> CommandInformationTalbe::makeBlockCommand(int station, int index,
                                                                     int start, int length) const
{
    if (!checkIndex(index, "makeBlockCommand"))
        return {};
    const CommandFormatter &formatter = m_formatters.at(index);
    const int unitBytes = int(formatter.datasize());
    const int alignment = formatter.aligmentSize();
    const bool bitUnits = formatter.isTypeRangeNeedAlignmentByte();
    // With byte alignment the address numbers count bits.
    const int limit = bitUnits ? unitBytes * formatter.blocksize() * 8 : formatter.blocksize();
    if (limit < 1) {
        qDebug().noquote() << "CommandInformationTalbe::makeBlockCommand block size below one unit"
                           << formatter.pattern();
        return {};
    }

    QList<CommunicatorCommand> blocks;
    while (length > 0) {
        const int units = qMin(length, limit);
        const int blockLength = bitUnits ? ceilDivide(units, unitBytes * 8) : units;
        blocks.append(formatter.makeBlockCommand(station, start, blockLength));
        length -= units;
        start += alignment > 1 ? unitBytes * blockLength * 8 : blockLength;
    }
    return blocks;
}

CommunicatorCommand CommandInformationTalbe::makeBlockCommandWithoutSizeLimit(int station, int index,
                                                                              int start,
                                                                              int length) const
{
    if (!checkIndex(index, "makeBlockCommand"))
        return CommunicatorCommand::defaultCommand();
    const CommandFormatter &formatter = m_formatters.at(index);
    if (formatter.isTypeRangeNeedAlignmentByte()) {
        const int unitBits = int(formatter.datasize()) * 8;
        if (unitBits < 1) {
            qDebug().noquote() << "CommandInformationTalbe::makeBlockCommandWithoutSizeLimit data size 0"
                               << formatter.pattern();
            return CommunicatorCommand::defaultCommand();
        }
        const int alignment = formatter.aligmentSize();
        if (alignment > 1)
            length += alignment - length % alignment;
        length = ceilDivide(length, unitBits);
    }
    return formatter.makeBlockCommand(station, start, length);
}

QStringList CommandInformationTalbe::formatStringsWhere(const std::function<bool(int)> &accepts) const
{
    QStringList texts;
    for (const CommandFormatter &formatter : m_formatters) {
        if (accepts(formatter.type()))
            texts.append(formatter.formatString());
    }
    return texts;
}

QStringList CommandInformationTalbe::prefixSymbolsWhere(const std::function<bool(int)> &accepts) const
{
    QStringList texts;
    for (const CommandFormatter &formatter : m_formatters) {
        if (accepts(formatter.type()))
            texts.append(formatter.prefixSymbol());
    }
    return texts;
}

QStringList CommandInformationTalbe::distinctPrefixSymbolsWhere(
    const std::function<bool(int)> &accepts) const
{
    const QStringList symbols = prefixSymbolsWhere(accepts);
    return QSet<QString>(symbols.cbegin(), symbols.cend()).values();
}

QStringList CommandInformationTalbe::formatStrings() const
{
    return formatStringsWhere([](int) { return true; });
}

QStringList CommandInformationTalbe::registerCommandFormats() const
{
    return formatStringsWhere(isRegister);
}

QStringList CommandInformationTalbe::bitCommandFormats() const
{
    return formatStringsWhere(isBit);
}

QStringList CommandInformationTalbe::reserveCommandFormats() const
{
    return formatStringsWhere(isReserve);
}

QStringList CommandInformationTalbe::formatStringsByType(Type type) const
{
    return formatStringsWhere([type](int t) { return t == type; });
}

QStringList CommandInformationTalbe::prefixSymbols() const
{
    return prefixSymbolsWhere([](int) { return true; });
}

QStringList CommandInformationTalbe::prefixSymbolsByType(Type type) const
{
    return prefixSymbolsWhere([type](int t) { return t == type; });
}

QStringList CommandInformationTalbe::registerPrefixSymbols() const
{
    return distinctPrefixSymbolsWhere(isRegister);
}

QStringList CommandInformationTalbe::bitPrefixSymbols() const
{
    return distinctPrefixSymbolsWhere(isBit);
}

QStringList CommandInformationTalbe::reservePrefixSymbols() const
{
    return distinctPrefixSymbolsWhere(isReserve);
}

CommunicatorCommand CommandInformationTalbe::convertBitCommandToRegisterCommand(
    const CommunicatorCommand &command, int &registerTypeIndex, QString &registerAddress) const
{
    if (command.dataType != CommunicatorCommand::BitType) {
        qDebug().noquote() << "CommandInformationTalbe::convertBitCommandToRegisterCommand -- Argument cmd is not bit type";
        return CommunicatorCommand::defaultCommand();
    }
    const QString address = CommunicatorCommand::getAddressString(command);
    const int bitTypeIndex = getFirstMatchedAddressIndex(address, BitType);
    if (bitTypeIndex == -1) {
        qDebug().noquote() << QStringLiteral("No match address (%1) in specific type (%2)")
                                  .arg(command.address)
                                  .arg(int(command.dataType));
        return CommunicatorCommand::defaultCommand();
    }

    const int offset = bitOffset(bitTypeIndex, address);
    registerAddress = m_formatters.at(bitTypeIndex).convertToRegisterAddress(command);
    registerTypeIndex = getFirstMatchedAddressIndex(registerAddress, WordType);
    if (registerTypeIndex == -1) {
        qDebug().noquote() << "convertBitCommandToRegisterCommand"
                           << QStringLiteral("ERROR: %1 cant not match any type. ").arg(registerAddress);
        return CommunicatorCommand::defaultCommand();
    }
    const int registerBits = datasize(registerTypeIndex) * 8;
    if (registerBits < offset) {
        qDebug().noquote() << "convertBitCommandToRegisterCommand"
                           << QStringLiteral("ERROR: [%1] bit offset(%2) is bigger than converted command [%3] datasize(%4). ")
                                  .arg(command.address)
                                  .arg(offset)
                                  .arg(registerAddress)
                                  .arg(registerBits);
        return CommunicatorCommand::defaultCommand();
    }

    CommunicatorCommand result = CommunicatorCommand::defaultCommand();
    result.dataType = static_cast<CommunicatorCommand::DataType>(datatype(registerTypeIndex));
    result.address = registerAddress;
    return result;
}

} // namespace label
