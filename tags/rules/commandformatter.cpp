#include "commandformatter.h"

#include "radixtext.h"

#include <QDebug>
#include <QStringList>

namespace label {

namespace {

QStringList stationParts(const QString &text)
{
    return text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
}

QString withStation(int station, const QString &address)
{
    return QString::number(station) + QLatin1Char('-') + address;
}

// A command of the fields that address conversions keep.
CommunicatorCommand withAddress(const CommunicatorCommand &command, const QString &address)
{
    CommunicatorCommand result;
    result.scanTime = command.scanTime;
    result.dataType = command.dataType;
    result.length = command.length;
    result.address = address;
    result.auxValue = command.auxValue;
    return result;
}

CommunicatorCommand newCommand(const QString &address, int dataType, int scanTime, int length)
{
    CommunicatorCommand command;
    command.scanTime = scanTime;
    command.dataType = static_cast<CommunicatorCommand::DataType>(dataType);
    command.length = length;
    command.address = address;
    return command;
}

// Counts of units to cover a byte count: halves and anything from one
// hundredth up count as a whole unit.
int unitsFor(int bytes, unsigned int unitSize)
{
    return qRound(float(bytes) / float(unitSize) + 0.49f);
}

} // namespace

CommandFormatter::CommandFormatter() = default;

CommandFormatter::CommandFormatter(const QString &pattern, int type, int addressGroupIndex,
                                   const QString &formatString, const QString &prefixSymbol,
                                   const QString &rangeStart, const QString &rangeEnd,
                                   unsigned int datasize, const QString &multipleRule,
                                   const QString &catchTable, int base, int blocksize,
                                   const QString &continueRule)
    : m_pattern(pattern, Qt::CaseSensitive, QRegExp::RegExp)
    , m_type(type)
    , m_addressGroupIndex(addressGroupIndex)
    , m_datasize(datasize)
    , m_rangeStart(rangeStart)
    , m_rangeEnd(rangeEnd)
    , m_base(base)
    , m_formatString(formatString)
    , m_prefixSymbol(prefixSymbol)
    , m_catchTable(catchTable)
    , m_multipleRule(multipleRule)
    , m_blocksize(blocksize)
    , m_continueRule(continueRule)
    , m_scriptParser(multipleRule)
{
    m_scriptParser.init();
    qDebug().noquote() << "------------------------------------------    commandformatter";
}

void CommandFormatter::setPattern(const QString &pattern)
{
    m_pattern = QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp);
}

void CommandFormatter::setPrefixSymbol(const QString &prefixSymbol)
{
    m_prefixSymbol = prefixSymbol;
}

void CommandFormatter::setEditorPrefixSymbol(const QString &prefixSymbol)
{
    m_editorPrefixSymbol = prefixSymbol;
}

QString CommandFormatter::getEditorUsedPrefixsymbol() const
{
    return m_editorPrefixSymbol.isEmpty() ? m_prefixSymbol : m_editorPrefixSymbol;
}

bool CommandFormatter::canConvertRegisterCommand() const
{
    return m_scriptParser.hasScriptFile() ? m_scriptParser.canConvertToRegister()
                                          : m_multipleRule.canConvertToRegisterCommand();
}

bool CommandFormatter::isTypeRangeNeedAlignmentByte() const
{
    return m_scriptParser.hasScriptFile() ? m_scriptParser.needAligment()
                                          : m_multipleRule.needAligment();
}

bool CommandFormatter::needOptimize() const
{
    return m_scriptParser.hasScriptFile() ? m_scriptParser.needOptimize()
                                          : m_multipleRule.needOptimize();
}

int CommandFormatter::aligmentSize() const
{
    return m_scriptParser.hasScriptFile() ? m_scriptParser.aligmentSize()
                                          : m_multipleRule.aligmentSize();
}

int CommandFormatter::bitbase() const
{
    return m_scriptParser.hasScriptFile() ? m_scriptParser.bitBase()
                                          : m_multipleRule.getBitOffsetBaseForMakingContinueAddress();
}

bool CommandFormatter::validateMultiple(int n) const
{
    if (m_scriptParser.hasScriptFile())
        return m_scriptParser.validateMultiple(n);
    if (m_multipleRule.isDivisible_8())
        return M8(n);
    if (m_multipleRule.isDivisible_8add1())
        return M8add1(n);
    if (m_multipleRule.isDivisible_16())
        return M16(n);
    if (m_multipleRule.isDivisible_64add1())
        return M64add1(n);
    if (m_multipleRule.isDivisible_16add1())
        return M16add1(n);
    return true;
}

bool CommandFormatter::isSemenseSepcialType() const
{
    return m_multipleRule.isSemenseSepcialType();
}

bool CommandFormatter::matchesExactly(const QString &text) const
{
    return m_pattern.exactMatch(text);
}

QString CommandFormatter::getRangeString(const QString &text) const
{
    m_pattern.indexIn(text, 0);
    return m_pattern.cap(m_addressGroupIndex);
}

QString CommandFormatter::textBeforeRange(const QString &text) const
{
    m_pattern.indexIn(text, 0);
    const int position = m_pattern.pos(m_addressGroupIndex);
    return position < 0 ? QString() : text.left(position);
}

QString CommandFormatter::getEditorUsedRangeString(const QString &text) const
{
    if (m_editorPrefixSymbol.isEmpty())
        return getRangeString(text);
    const int rest = text.size() - m_editorPrefixSymbol.size();
    return rest > 0 ? text.right(rest) : QString();
}

int CommandFormatter::getAddresRangePart(const QString &text) const
{
    if (m_scriptParser.isActive())
        return m_scriptParser.getAddressRange(text);
    QString range = getRangeString(text);
    if (m_type == 0)
        range = m_multipleRule.mainRange(range);
    if (range.isEmpty())
        return -1;
    bool ok = false;
    const int n = range.toInt(&ok, m_base);
    return ok ? n : -1;
}

int CommandFormatter::matchedLength(const QString &text) const
{
    if (m_pattern.exactMatch(removeStationID(text)))
        return text.size();
    return m_pattern.matchedLength();
}

bool CommandFormatter::hadStationID(const QString &text)
{
    return stationParts(text).size() >= 2;
}

bool CommandFormatter::hadStationID(const CommunicatorCommand &command)
{
    return hadStationID(command.address);
}

QString CommandFormatter::removeStationID(const QString &text)
{
    const QStringList parts = stationParts(text);
    return parts.size() >= 2 ? parts.at(1) : text;
}

CommunicatorCommand CommandFormatter::removeStationID(const CommunicatorCommand &command)
{
    return withAddress(command, CommunicatorCommand::getAddressString(command));
}

CommunicatorCommand CommandFormatter::addStationID(int station, const CommunicatorCommand &command)
{
    if (station == -1)
        return command;
    return withAddress(command, withStation(station, CommunicatorCommand::getAddressString(command)));
}

bool CommandFormatter::readRangeBounds(int &start, int &end) const
{
    bool startOk = false;
    bool endOk = false;
    start = m_rangeStart.toInt(&startOk, m_base);
    end = m_rangeEnd.toInt(&endOk, m_base);
    return startOk && endOk;
}

int CommandFormatter::rangeEnd() const
{
    int start = 0;
    int end = 0;
    return readRangeBounds(start, end) ? end : -1;
}

bool CommandFormatter::isRangeValid(int n) const
{
    if (m_type != 0 && !validateMultiple(n))
        return false;
    int start = 0;
    int end = 0;
    if (!readRangeBounds(start, end)) {
        qDebug().noquote() << "isRangeValid" << "CommandFormatter isRangeValid data error";
        return false;
    }
    return start <= n && n <= end;
}

bool CommandFormatter::isAddressValid(const QString &text) const
{
    const QString address = removeStationID(text);
    if (!matchesExactly(address))
        return false;
    const int n = getAddresRangePart(address);
    return n == -1 || isRangeValid(n);
}

bool CommandFormatter::isAddressDataTypeMatch(const QString &text, int dataType) const
{
    if (!matchesExactly(text) || !isRangeValid(getAddresRangePart(text)))
        return false;
    return dataType != 0 ? m_type != 0 : m_type == 0;
}

int CommandFormatter::getbitOffset(const QString &text) const
{
    if (m_pattern.indexIn(text, 0) == -1 || m_type != 0)
        return -1;
    if (m_scriptParser.isActive())
        return m_scriptParser.bitOffset(text);
    return m_multipleRule.bitOffset(m_pattern.cap(m_addressGroupIndex));
}

void CommandFormatter::bitOffsetCarry(int &main, int &bit, int bitbase) const
{
    if (m_multipleRule.isTwoPartsRangeFormat() && bitbase == 10) {
        const int modulus = m_multipleRule.getBitOffsetBaseForMakingContinueAddress() == 32 ? 32 : 16;
        if (bit / modulus != 0) {
            main += bit / modulus;
            bit %= modulus;
        }
        return;
    }
    // The bit number has a fixed number of digits in its radix; digits in
    // front of them carry into the main number.
    const int width = bitDigitCount();
    const QString digits = radixText(bit, bitbase);
    if (digits.size() > width) {
        main += digits.left(digits.size() - width).toInt(nullptr, bitbase);
        bit = digits.right(width).toInt(nullptr, bitbase);
    }
}

int CommandFormatter::bitDigitCount() const
{
    return m_multipleRule.text().toLower().contains(QLatin1String("last2")) ? 2 : 1;
}

QString CommandFormatter::stringWithDigits(const QString &text) const
{
    return text.rightJustified(bitDigitCount(), QLatin1Char('0'));
}

bool CommandFormatter::M8(int n) { return (n & 0x7) == 0; }
bool CommandFormatter::M8add1(int n) { return (n & 0x7) == 1; }
bool CommandFormatter::M16(int n) { return (n & 0xF) == 0; }
bool CommandFormatter::M16add1(int n) { return (n & 0xF) == 1; }
bool CommandFormatter::M64add1(int n) { return (n & 0x3F) == 1; }

QString CommandFormatter::convertedRegisterCommandSymbol() const
{
    return m_multipleRule.convertedRegisterTypeCommandSymbol(m_prefixSymbol);
}

QString CommandFormatter::convertedRagisterCommandRange(const QString &text) const
{
    return m_multipleRule.convertedRegisterTypeCommandRange(text, getRangeString(text), m_base);
}

QString CommandFormatter::convertToRegisterAddress(const CommunicatorCommand &command) const
{
    if (m_scriptParser.isActive())
        return m_scriptParser.convertToRegisterAddress(command);
    const QString address = CommunicatorCommand::getAddressString(command);
    const QString registerAddress =
        convertedRegisterCommandSymbol() + convertedRagisterCommandRange(address);
    if (!hadStationID(command))
        return registerAddress;
    return withStation(CommunicatorCommand::getStationId(command), registerAddress);
}

CommunicatorCommand CommandFormatter::bitCommand(const QString &address, int station) const
{
    const CommunicatorCommand command = newCommand(address, m_type, 1, 1);
    return station == -1 ? command : addStationID(station, command);
}

QList<CommunicatorCommand> CommandFormatter::makeBitContinueCommand(
    const CommunicatorCommand &command, int count, int step, bool checkRange) const
{
    if (m_scriptParser.isActive())
        return m_scriptParser.makeBitContinueCommand(command, count, step);

    const int station = CommunicatorCommand::getStationId(command);
    const QString address = CommunicatorCommand::getAddressString(command);
    int main = getAddresRangePart(address);
    int bit = getbitOffset(address);
    const int bitRadix = bitbase();
    const QString head = textBeforeRange(address);
    const QString separator = m_multipleRule.getSeparateStringForMakingContinueAddress();

    QList<CommunicatorCommand> commands;
    if (m_multipleRule.isOnePartRangeFormat()) {
        for (int i = 0; i < count; ++i) {
            makeOnePartBitCommands(commands, head, main, checkRange, station);
            main += step;
        }
        return commands;
    }
    if (bitRadix == -1) {
        // A bit number that is read with an offset (fam3) has no radix to
        // write further bit numbers in.
        qDebug().noquote() << "makeBitContinueCommand" << "no radix for bit numbers of" << command.address;
        return commands;
    }
    for (int i = 0; i < count; ++i) {
        makeTwoPartBitCommands(commands, head, main, bit, bitRadix, separator, checkRange, station);
        bit += step;
        bitOffsetCarry(main, bit, bitRadix);
    }
    return commands;
}

void CommandFormatter::makeOnePartBitCommands(QList<CommunicatorCommand> &list, const QString &head,
                                              int n, bool checkRange, int station) const
{
    if (checkRange && !isRangeValid(n))
        return;
    list.append(bitCommand(head + radixText(n, m_base), station));
}

void CommandFormatter::makeTwoPartBitCommands(QList<CommunicatorCommand> &list, const QString &head,
                                              int main, int bit, int bitbase,
                                              const QString &separator, bool checkRange,
                                              int station) const
{
    if (checkRange && !isRangeValid(main))
        return;
    // A bit radix of 32 marks bit numbers written in decimal that carry at 32.
    const QString bitDigits = radixText(bit, bitbase == 32 ? 10 : bitbase);
    list.append(bitCommand(head + radixText(main, m_base) + separator + stringWithDigits(bitDigits),
                           station));
}

CommandFormatter::RegisterRun CommandFormatter::registerRun(const QString &address, int station) const
{
    RegisterRun run;
    run.station = station;
    const QString range = getRangeString(address);
    run.number = getAddresRangePart(address);
    run.head = textBeforeRange(address);
    run.tail = address.mid(run.head.size() + range.size());
    return run;
}

QString CommandFormatter::runAddress(const RegisterRun &run, int number) const
{
    const QString address = run.head + radixText(number, m_base) + run.tail;
    return run.station == -1 ? address : withStation(run.station, address);
}

QList<CommunicatorCommand> CommandFormatter::makeContinueCommandwithCap(
    const CommunicatorCommand &command, int count, int step, bool checkRange) const
{
    if (command.dataType == CommunicatorCommand::BitType)
        return makeBitContinueCommand(command, count, step, checkRange);

    const QString address = CommunicatorCommand::getAddressString(command);
    if (!matchesExactly(address))
        return {command};
    const RegisterRun run = registerRun(address, CommunicatorCommand::getStationId(command));
    const int unit = checkRange && isTypeRangeNeedAlignmentByte() ? int(m_datasize) * 8 : 1;

    QList<CommunicatorCommand> commands;
    int n = run.number;
    for (int i = 0; i < count; ++i) {
        if (!checkRange || isRangeValid(n))
            commands.append(newCommand(runAddress(run, n), m_type, command.scanTime, command.length));
        n += step * unit;
    }
    return commands;
}

QList<CommunicatorCommand> CommandFormatter::makeContinueCommand(const CommunicatorCommand &command,
                                                                 int count) const
{
    if (command.dataType == CommunicatorCommand::BitType)
        return makeBitContinueCommand(command, count, 1, true);

    const QString address = CommunicatorCommand::getAddressString(command);
    if (!matchesExactly(address))
        return {command};
    const RegisterRun run = registerRun(address, CommunicatorCommand::getStationId(command));

    // A command of a wider type than this one spans two or four units; a
    // narrower one shares one unit with its neighbours.
    int unit = isTypeRangeNeedAlignmentByte() ? int(m_datasize) * 8 : 1;
    const int commandType = command.dataType;
    int dataType = m_type;
    if (commandType > 0 && m_type > 0) {
        if (commandType == m_type + 1) {
            unit *= 2;
            dataType = commandType;
        } else if (commandType == m_type + 2) {
            unit *= 4;
            dataType = commandType;
        } else if (m_type == commandType + 1 || m_type == commandType + 2) {
            dataType = commandType;
        }
    }

    QList<CommunicatorCommand> commands;
    int n = run.number;
    for (int i = 0; i < count; ++i) {
        if (isRangeValid(n))
            commands.append(newCommand(runAddress(run, n), dataType, 1, 1));
        if (m_type == commandType + 1)
            n += i % 2 == 1 ? unit : 0;
        else if (m_type == commandType + 2)
            n += i % 4 == 3 ? unit : 0;
        else
            n += unit;
    }
    return commands;
}

QList<CommunicatorCommand> CommandFormatter::unitCommands(const RegisterRun &run, int count) const
{
    const int unit = isTypeRangeNeedAlignmentByte() ? int(m_datasize) * 8 : 1;
    QList<CommunicatorCommand> commands;
    int n = run.number;
    for (int i = 0; i < count; ++i) {
        if (isRangeValid(n))
            commands.append(newCommand(runAddress(run, n), m_type, 1, 1));
        n += unit;
    }
    return commands;
}

QList<CommunicatorCommand> CommandFormatter::autoCompleteCommand(const CommunicatorCommand &command) const
{
    if (command.length >= 2)
        return autoCompleteStringCommand(command);

    const QString address = CommunicatorCommand::getAddressString(command);
    const int bytes = command.getDataSize();
    // A type without a unit size (a data size of 0) cannot split anything.
    const bool splits = matchesExactly(address) && m_datasize > 0 && qint64(m_datasize) < bytes
                     && command.dataType != CommunicatorCommand::BitType;
    if (!splits)
        return {command};
    const RegisterRun run = registerRun(address, CommunicatorCommand::getStationId(command));
    return unitCommands(run, unitsFor(bytes, m_datasize));
}

QList<CommunicatorCommand> CommandFormatter::autoCompleteStringCommand(
    const CommunicatorCommand &command) const
{
    const QString address = CommunicatorCommand::getAddressString(command);
    // Lengths below 1 and types without a unit size have nothing to split.
    const bool splits = matchesExactly(address) && m_datasize > 0 && command.length > 0
                     && m_datasize < unsigned(command.length);
    if (!splits) {
        CommunicatorCommand single = command;
        single.dataType = static_cast<CommunicatorCommand::DataType>(m_type);
        single.length = 1;
        return {single};
    }
    const RegisterRun run = registerRun(address, CommunicatorCommand::getStationId(command));
    return unitCommands(run, unitsFor(command.length, m_datasize));
}

CommunicatorCommand CommandFormatter::makeBlockCommand(int station, int start, int length) const
{
    const QString address = m_prefixSymbol + radixText(start, m_base);
    return newCommand(station == -1 ? address : withStation(station, address), m_type, 1, length);
}

} // namespace label
