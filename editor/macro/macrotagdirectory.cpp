#include "macrotagdirectory.h"
#include "blockcommandsplit.h"
#include "labelinterface.h"
#include "tagsystem.h"

#include <QSqlQuery>

TagSystem *TagDatabaseDirectory::tags() const
{
    return m_tags ? m_tags : TagSystem::instance();
}

int TagDatabaseDirectory::idOf(const QString &name) const
{
    TagSystem *tags = this->tags();
    return tags ? tags->getIdByTagName(name) : -1;
}

int TagDatabaseDirectory::linkOf(int id) const
{
    TagSystem *tags = this->tags();
    return tags ? tags->getLinkID(id) : -1;
}

int TagDatabaseDirectory::dataTypeOf(int id) const
{
    TagSystem *tags = this->tags();
    return tags ? tags->getDataTypeByID(id) : -1;
}

bool TagDatabaseDirectory::isInternalMemory(int id) const
{
    const int link = linkOf(id);
    if (link <= 0)
        return link == 0;
    QSqlQuery query(tags()->database());
    query.prepare(QStringLiteral("SELECT DISPLAYNAME FROM LINK WHERE LINKID = ?"));
    query.addBindValue(link);
    return query.exec() && query.next() && namesInternalMemory(query.value(0).toString());
}

bool TagDatabaseDirectory::commandOf(int id, CommunicatorCommand &command) const
{
    TagSystem *tags = this->tags();
    bool ok = false;
    if (tags)
        command = tags->getCommunicatorCommandByIndex(id, ok);
    return ok;
}

label::LabelInterface *TagDatabaseDirectory::dictionaryOf(int id) const
{
    const int link = linkOf(id);
    return link >= 0 ? tags()->getLable(link) : nullptr;
}

bool MacroTagDirectory::blockCommands(int id, int count, QList<CommunicatorCommand> &blocks) const
{
    CommunicatorCommand command;
    label::LabelInterface *dictionary = commandOf(id, command) ? dictionaryOf(id) : nullptr;
    // A run past the range's end fails however long it is asked to be:
    // the dictionary is not made to walk it.
    return dictionary && reachableSteps(dictionary, command, count) == count
        && BlockCommandSplit::blocksOf(dictionary, command, count, blocks);
}

QList<CommunicatorCommand> MacroTagDirectory::continuousCommands(int id, int count) const
{
    CommunicatorCommand command;
    label::LabelInterface *dictionary = commandOf(id, command) ? dictionaryOf(id) : nullptr;
    if (!dictionary)
        return {};
    return BlockCommandSplit::continuousRun(dictionary, command, reachableSteps(dictionary, command, count));
}

bool MacroTagDirectory::elementCommands(int id, int count, QList<CommunicatorCommand> &commands) const
{
    if (dataTypeOf(id) != AsciiType)
        return blockCommands(id, count, commands);
    CommunicatorCommand own;
    if (!commandOf(id, own))
        return false;
    // Every element gets its command, or a transfer would drop the last ones.
    QList<CommunicatorCommand> run = continuousCommands(id, count);
    if (count < 1 || run.size() != count)
        return false;
    for (CommunicatorCommand &command : run)
        command.length = own.length;
    commands = run;
    return true;
}

int MacroTagDirectory::reachableSteps(label::LabelInterface *dictionary, const CommunicatorCommand &command,
                                      int count) const
{
    // The dictionary makes the commands one step at a time, however many
    // of them lie past the range's end. No step covers less than a quarter
    // of an address unit (a byte of a double word), nor a bit less than a
    // 64th, so beyond that many steps per remaining unit none is made.
    const QString address = CommunicatorCommand::getAddressString(command);
    const int typeIndex = dictionary->addressValidation(address, command.dataType);
    const int number = dictionary->addressRange(typeIndex, address);
    const int end = dictionary->rangeEnd(typeIndex);
    if (typeIndex < 0 || number < 0 || end < number)
        return count;
    const int stepsPerUnit = command.dataType == CommunicatorCommand::BitType ? 64 : 4;
    return int(qMin<qint64>(count, (qint64(end) - number + 1) * stepsPerUnit));
}
