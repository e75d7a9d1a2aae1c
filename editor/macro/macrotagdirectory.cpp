#include "macrotagdirectory.h"
#include "blockcommandsplit.h"
#include "labelinterface.h"
#include "tagsystem.h"

#include <QSqlQuery>

int TagDatabaseDirectory::idOf(const QString &name) const
{
    TagSystem *tags = TagSystem::instance();
    return tags ? tags->getIdByTagName(name) : -1;
}

int TagDatabaseDirectory::linkOf(int id) const
{
    TagSystem *tags = TagSystem::instance();
    return tags ? tags->getLinkID(id) : -1;
}

int TagDatabaseDirectory::dataTypeOf(int id) const
{
    TagSystem *tags = TagSystem::instance();
    return tags ? tags->getDataTypeByID(id) : -1;
}

bool TagDatabaseDirectory::isInternalMemory(int id) const
{
    const int link = linkOf(id);
    if (link <= 0)
        return link == 0;
    QSqlQuery query(TagSystem::instance()->database());
    query.prepare(QStringLiteral("SELECT DISPLAYNAME FROM LINK WHERE LINKID = ?"));
    query.addBindValue(link);
    return query.exec() && query.next() && namesInternalMemory(query.value(0).toString());
}

bool TagDatabaseDirectory::commandOf(int id, CommunicatorCommand &command) const
{
    TagSystem *tags = TagSystem::instance();
    bool ok = false;
    if (tags)
        command = tags->getCommunicatorCommandByIndex(id, ok);
    return ok;
}

label::LabelInterface *TagDatabaseDirectory::dictionaryOf(int id) const
{
    const int link = linkOf(id);
    return link >= 0 ? TagSystem::instance()->getLable(link) : nullptr;
}

bool MacroTagDirectory::blockCommands(int id, int count, QList<CommunicatorCommand> &blocks) const
{
    CommunicatorCommand command;
    label::LabelInterface *dictionary = commandOf(id, command) ? dictionaryOf(id) : nullptr;
    return dictionary && BlockCommandSplit::blocksOf(dictionary, command, count, blocks);
}

QList<CommunicatorCommand> MacroTagDirectory::continuousCommands(int id, int count) const
{
    CommunicatorCommand command;
    label::LabelInterface *dictionary = commandOf(id, command) ? dictionaryOf(id) : nullptr;
    if (!dictionary)
        return {};
    // The dictionary makes the commands one step at a time, however many
    // of them lie past the range's end. No step covers less than a quarter
    // of an address unit (a byte of a double word), nor a bit less than a
    // 64th, so beyond that many steps per remaining unit none is made.
    const QString address = CommunicatorCommand::getAddressString(command);
    const int typeIndex = dictionary->addressValidation(address, command.dataType);
    const int number = dictionary->addressRange(typeIndex, address);
    const int end = dictionary->rangeEnd(typeIndex);
    if (typeIndex >= 0 && number >= 0 && end >= number) {
        const int stepsPerUnit = command.dataType == CommunicatorCommand::BitType ? 64 : 4;
        count = int(qMin<qint64>(count, (qint64(end) - number + 1) * stepsPerUnit));
    }
    return BlockCommandSplit::continuousRun(dictionary, command, count);
}
