/*
 * Turns the commands of one link into compile items by asking the label dictionary for an address
 * type and a normal form, then appends them to one list. addCommunicatorCommand validates the
 * address and hands the resulting type index to the bit or the register path, each of which
 * appends one item or none. setLabel has to come first, since without a dictionary these paths
 * return false.
 */
#include "blockcommandcompiledata.h"

#include "labelinterface.h"

#include <QDebug>

void BlockCommandCompileData::setLabel(label::LabelInterface *label)
{
    if (!label) {
        qDebug() << "BlockCommandCompileData::setLabel null label argument!!";
        return;
    }
    m_label = label;
}

void BlockCommandCompileData::addBlockCommandCompileItem(const BlockCommandCompileItem &item)
{
    m_items.append(item);
}

bool BlockCommandCompileData::addCommunicatorCommand(const CommunicatorCommand &command, QSet<int> &stations)
{
    // Runs before the checks below, so a station stays in the set even when its command is then
    // refused.
    stations.insert(CommunicatorCommand::getStationId(command));
    if (!m_label)
        return false;
    const int typeIndex = m_label->addressValidation(CommunicatorCommand::getAddressString(command), command.dataType);
    if (typeIndex == -1) {
        qDebug() << "Compiler writeCommunicationCommands() error! ype index (address validation error)."
                 << command.stringKey();
        return false;
    }
    if (command.dataType == CommunicatorCommand::BitType)
        return addBitTypeCommand(typeIndex, command);
    return addRegisterTypeCommand(typeIndex, command);
}

bool BlockCommandCompileData::addRegisterTypeCommand(int typeIndex, const CommunicatorCommand &command)
{
    if (!m_label)
        return false;
    const QList<CommunicatorCommand> normalized = m_label->normalizeCommand(typeIndex, command);
    if (normalized.isEmpty()) {
        qDebug() << "BlockCommandCompileData::addRegisterTypeCommand empty normalized commands list!!";
        return false;
    }
    m_items.append(BlockCommandCompileItem(command, normalized, typeIndex, m_label->needOptimize(typeIndex)));
    return true;
}

// The item's base part stays the bit command as given, while its normalized commands, type index
// and optimize flag come from the register form when there is one.
bool BlockCommandCompileData::addBitTypeCommand(int typeIndex, const CommunicatorCommand &command)
{
    if (!m_label)
        return false;
    if (!m_label->canConvertToRegisterCommand(typeIndex)) {
        // With no register form the bit command serves as its own single normalized command and is
        // not marked for optimizing.
        m_items.append(BlockCommandCompileItem(command, {command}, typeIndex, false));
        return true;
    }
    // Filled in by the conversion below; from there on the register type, not the bit type, goes
    // to the dictionary.
    int registerTypeIndex = -1;
    const CommunicatorCommand registerCommand = m_label->convertBitCommandToRegisterCommand(command, registerTypeIndex);
    const QList<CommunicatorCommand> normalized = m_label->normalizeCommand(registerTypeIndex, registerCommand);
    // A register form that normalizes to nothing drops the bit silently.
    if (normalized.isEmpty())
        return false;
    m_items.append(BlockCommandCompileItem(command, normalized, registerTypeIndex,
                                           m_label->needOptimize(registerTypeIndex)));
    return true;
}

bool BlockCommandCompileData::addSystemTagCommand(const CommunicatorCommand &command)
{
    BlockCommandCompileItem item(command, {}, -1, false);
    // The constructor has just derived a station from the command's address, so it is overwritten
    // here.
    item.stationId = -1;
    m_items.append(item);
    return true;
}

QList<int> BlockCommandCompileData::getAllTypeIndex() const
{
    // The set folds repeats: items of types 3, 3 and -1 give 3 and -1. The -1 appears once a
    // system tag is filed, so callers must not use each value as a dictionary index unchecked.
    QSet<int> types;
    for (const BlockCommandCompileItem &item : m_items)
        types.insert(item.typeIndex);
    return types.values();
}
