#include "labelloader.h"

#include <QDebug>
#include <QMutexLocker>

namespace label {

LabelLoader::LabelLoader() = default;

LabelLoader::LabelLoader(const CommandInformationTalbe &table)
    : m_typesTable(table)
{
}

LabelLoader::LabelLoader(const CommandInformationTalbe &table, DynamicLabelCreatorInterface *creator)
    : m_typesTable(table)
    , m_dynamicCreator(creator)
{
}

LabelLoader::~LabelLoader() = default;

void LabelLoader::setDeviceTypesTable(const CommandInformationTalbe &table)
{
    QMutexLocker locker(&m_mutex);
    m_typesTable = table;
}

void LabelLoader::setDynamicCreator(DynamicLabelCreatorInterface *creator)
{
    QMutexLocker locker(&m_mutex);
    m_dynamicCreator.reset(creator);
}

void LabelLoader::setMaxBlockSize(int size)
{
    QMutexLocker locker(&m_mutex);
    m_maxBlockSize = size;
}

void LabelLoader::setMaxBitBlockSize(int size)
{
    QMutexLocker locker(&m_mutex);
    m_maxBitBlockSize = size;
}

int LabelLoader::countType(int) const
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.count();
}

int LabelLoader::countReservTypes() const
{
    return 0;
}

int LabelLoader::countRegisterTypes()
{
    return countType(WordType);
}

int LabelLoader::countBitTypes()
{
    return countType(BitType);
}

int LabelLoader::base(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.base(typeIndex);
}

int LabelLoader::datatype(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.datatype(typeIndex);
}

int LabelLoader::datasize(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.datasize(typeIndex);
}

int LabelLoader::addressRange(int typeIndex, const QString &address)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.addressRange(typeIndex, address);
}

bool LabelLoader::parseAddress(const QString &address, QString &prefix, QString &range)
{
    QMutexLocker locker(&m_mutex);
    const int index = m_typesTable.getFirstMatchedAddressIndex(address, -1);
    if (index == -1)
        return false;
    const CommandFormatter formatter = m_typesTable.getFormatterAtIndex(index);
    prefix = formatter.getEditorUsedPrefixsymbol();
    range = formatter.getEditorUsedRangeString(address);
    return true;
}

int LabelLoader::addDynamicType(const QString &address)
{
    tagDynamicLabelData data;
    if (!m_dynamicCreator->getNewLabelData(address, data))
        return -1;
    const int templateIndex = m_typesTable.getFormatterIndexByPattern(data.templatePattern);
    if (templateIndex == -1)
        return -1;
    CommandFormatter formatter = m_typesTable.getFormatterAtIndex(templateIndex);
    formatter.setEditorPrefixSymbol(formatter.prefixSymbol());
    formatter.setPattern(data.newPattern);
    formatter.setPrefixSymbol(data.newPrefixSymbol);
    m_typesTable.addCommandFormatter(formatter);
    return m_typesTable.count() - 1;
}

int LabelLoader::addressValidation(const QString &address, int wantedType)
{
    QMutexLocker locker(&m_mutex);
    const int index = m_typesTable.getFirstMatchedAddressIndex(address, wantedType);
    if (index != -1 || !m_dynamicCreator)
        return index;
    return addDynamicType(address);
}

QList<int> LabelLoader::getAllMatchedIndex(const QString &address, int wantedType)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.getAllPartialMatchedAddressIndex(address, wantedType);
}

QList<int> LabelLoader::getAllMatchedSymbol(const QString &prefix, int wantedType)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.getAllMatchedSymbo(prefix, wantedType);
}

QString LabelLoader::getPrefixSymbolByTypeID(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.getPrefixSymbolByTypeID(typeIndex);
}

QString LabelLoader::getEditUsedPrifixSymbolByTypeId(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    if (typeIndex < 0 || typeIndex >= m_typesTable.count())
        return QString();
    return m_typesTable.getFormatterAtIndex(typeIndex).getEditorUsedPrefixsymbol();
}

QString LabelLoader::getFormatString(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.formatstring(typeIndex);
}

QString LabelLoader::getCatchTableName(const QString &address, int wantedType)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.getCatchTableName(address, wantedType);
}

int LabelLoader::getBlockCommandMaxSize()
{
    QMutexLocker locker(&m_mutex);
    return m_maxBlockSize;
}

int LabelLoader::getBitCommandMaxSize()
{
    QMutexLocker locker(&m_mutex);
    return m_maxBitBlockSize;
}

bool LabelLoader::isMustContinue(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    const QString rule = m_typesTable.continueRule(typeIndex).toLower();
    return rule == QLatin1String("y") || rule == QLatin1String("yes");
}

int LabelLoader::alignmentSize(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.alignmentSize(typeIndex);
}

int LabelLoader::bitOffset(int typeIndex, const QString &address)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.bitOffset(typeIndex, address);
}

bool LabelLoader::canConvertToRegisterCommand(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.canConvertRegisterCommand(typeIndex);
}

CommunicatorCommand LabelLoader::convertBitCommandToRegisterCommand(const CommunicatorCommand &bitCommand,
                                                                    int &registerTypeIndex)
{
    QMutexLocker locker(&m_mutex);
    QString registerAddress;
    const CommunicatorCommand converted =
        m_typesTable.convertBitCommandToRegisterCommand(bitCommand, registerTypeIndex, registerAddress);
    if (converted != CommunicatorCommand::defaultCommand() || !m_dynamicCreator)
        return converted;
    // The register may lie in an area that only the creator knows.
    if (addDynamicType(registerAddress) == -1)
        return converted;
    return m_typesTable.convertBitCommandToRegisterCommand(bitCommand, registerTypeIndex, registerAddress);
}

bool LabelLoader::isCommandInBlockRange(int typeIndex, const CommunicatorCommand &command,
                                        const CommunicatorCommand &block)
{
    QMutexLocker locker(&m_mutex);
    if (CommunicatorCommand::getStationId(command) != CommunicatorCommand::getStationId(block))
        return false;
    const QString commandAddress = CommunicatorCommand::getAddressString(command);
    const QString blockAddress = CommunicatorCommand::getAddressString(block);

    int number = addressRange(typeIndex, commandAddress);
    if (number == -1)
        return false;
    const int blockType = m_typesTable.getFirstMatchedAddressIndex(blockAddress, block.dataType);
    if (blockType == -1 || blockType != typeIndex)
        return false;
    int blockStart = addressRange(typeIndex, blockAddress);
    if (blockStart == -1)
        return false;

    int blockLast = block.length - 1;
    if (isTypeNeedAlignmentByte(typeIndex)) {
        // Address numbers count bits; compare in bytes.
        number /= 8;
        blockStart /= 8;
        blockLast = block.length * datasize(typeIndex) - 1;
    }
    return blockStart <= number && number <= blockStart + blockLast;
}

int LabelLoader::calculateOffsetByte(int typeIndex, const CommunicatorCommand &block,
                                     const CommunicatorCommand &command)
{
    QMutexLocker locker(&m_mutex);
    const int unitBytes = datasize(typeIndex);
    if (unitBytes == -1)
        return -1;
    const QString commandAddress = CommunicatorCommand::getAddressString(command);
    const QString blockAddress = CommunicatorCommand::getAddressString(block);
    const int number = addressRange(typeIndex, commandAddress);
    const int blockStart = addressRange(typeIndex, blockAddress);
    if (number == -1 || blockStart == -1)
        return -1;
    if (number < blockStart) {
        qDebug().noquote() << "LabelLoader::" << "calculateOffsetByte"
                           << QStringLiteral("\"%1\"").arg(commandAddress) << "range is less then"
                           << QStringLiteral("\"%1\"").arg(blockAddress);
        return -1;
    }
    if (isTypeNeedAlignmentByte(typeIndex))
        return (number - blockStart) / 8;
    return (number - blockStart) * (m_typesTable.isSemenseSepcialType(typeIndex) ? 1 : unitBytes);
}

QStringList LabelLoader::prefixSymbolsByType(Type type)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.prefixSymbolsByType(type);
}

QStringList LabelLoader::commandFormatsByType(Type type)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.formatStringsByType(type);
}

QStringList LabelLoader::registerCommandFormats()
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.registerCommandFormats();
}

QStringList LabelLoader::bitCommandFormats()
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.bitCommandFormats();
}

QStringList LabelLoader::reservCommandFormats()
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.reserveCommandFormats();
}

QStringList LabelLoader::registerPrefixSymbols()
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.registerPrefixSymbols();
}

QStringList LabelLoader::bitPrefixSymbols()
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.bitPrefixSymbols();
}

QStringList LabelLoader::reservPrefixSymbols()
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.reservePrefixSymbols();
}

QStringList LabelLoader::prefixSymbols()
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.prefixSymbols();
}

QList<CommunicatorCommand> LabelLoader::normalizeCommand(int typeIndex, const CommunicatorCommand &command)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.normalizeCommand(typeIndex, command);
}

QList<CommunicatorCommand> LabelLoader::makeContinueCommand(int typeIndex, const CommunicatorCommand &command,
                                                            int count)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.makeContinueCommand(typeIndex, command, count);
}

QList<CommunicatorCommand> LabelLoader::makeContinueCommandwithCap(int typeIndex,
                                                                   const CommunicatorCommand &command,
                                                                   int count, int step, bool checkRange)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.makeContinueCommandwithCap(typeIndex, command, count, step, checkRange);
}

CommunicatorCommand LabelLoader::makeBlockCommandWithoutSizeLimit(int station, int typeIndex, int start,
                                                                  int length)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.makeBlockCommandWithoutSizeLimit(station, typeIndex, start, length);
}

QList<CommunicatorCommand> LabelLoader::makeBlockCommand(int station, int typeIndex, int start, int length)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.makeBlockCommand(station, typeIndex, start, length);
}

int LabelLoader::rangeEnd(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.rangeEnd(typeIndex);
}

bool LabelLoader::needOptimize(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.needOptimize(typeIndex);
}

bool LabelLoader::isTypeNeedAlignmentByte(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.isTypeNeedAlignmentByte(typeIndex);
}

int LabelLoader::blocksize(int typeIndex)
{
    QMutexLocker locker(&m_mutex);
    return m_typesTable.blocksize(typeIndex);
}

} // namespace label
