/*
 * Packs tag accesses into action packages and unpacks them again for the processor. A write
 * travels in one of two forms: a ready command with bytes and a link id, or a tag id with a value
 * that is resolved through TagSystem when it is unpacked. The pack functions produce the command
 * form even when they are given a tag id. takeTagWrites separates the decimal tag writes from a
 * package so that a caller can send them itself.
 */
#include "kactionioaccessparameterhelper.h"

#include "tagsystem.h"

#include <QDebug>

namespace {

// unpackReadDataKActionMap compares against this id before it takes a pointer out of a variant.
const int bufferTypeId = qRegisterMetaType<QByteArray *>("QByteArray*");

const QString readCommandKey = QStringLiteral("ReadCommand");
const QString readBufferKey = QStringLiteral("ReadCommandBuffer");
const QString cacheOnlyKey = QStringLiteral("CacheOnly");
const QString writeCommandKey = QStringLiteral("WriteCommand");
const QString writeBufferKey = QStringLiteral("WriteCommandBuffer");
const QString linkKey = QStringLiteral("ConnectID");
const QString tagKey = QStringLiteral("AccessTag");
const QString valueKey = QStringLiteral("WriteValue");
const QString baseKey = QStringLiteral("BaseSystem");
const QString processorName = QStringLiteral("IOAccessorKActionProcessor");
const QString writeDataAction = QStringLiteral("WriteData");
const QString writeDataReadAction = QStringLiteral("WriteDataRead");

QString itemKey(const QString &action)
{
    return QStringLiteral("000@KActionService:%1:%2:001").arg(processorName, action);
}

// Requires the exact type. A missing entry or one of another type gives the default command, with
// no conversion attempted.
CommunicatorCommand commandIn(const QVariant &entry)
{
    if (entry.userType() == qMetaTypeId<CommunicatorCommand>())
        return entry.value<CommunicatorCommand>();
    return CommunicatorCommand::defaultCommand();
}

CommunicatorCommand tagCommand(int tagId)
{
    bool found = false;
    return TagSystem::instance()->getCommunicatorCommandByIndex(tagId, found);
}

} // namespace

KACTION_PACKDATA KActionIOAccessParameterHelper::packWriteDataKActionMap(const CommunicatorCommand *command,
                                                                         const QByteArray &bytes, int linkId)
{
    const QMap<QString, QVariant> parameters{
        {writeCommandKey, QVariant::fromValue(command ? *command : CommunicatorCommand::defaultCommand())},
        {writeBufferKey, bytes},
        {linkKey, linkId},
    };
    return {{itemKey(writeDataReadAction), parameters}};
}

// Resolves the tag while packing. The map therefore carries no AccessTag, so unpacking takes the
// command form and takeTagWrites leaves the item in the remainder.
KACTION_PACKDATA KActionIOAccessParameterHelper::packWriteDataKActionMap(int tagId, const QByteArray &bytes)
{
    const CommunicatorCommand command = tagCommand(tagId);
    return packWriteDataKActionMap(&command, bytes, TagSystem::instance()->getCommunicatorID(tagId));
}

KACTION_PACKDATA KActionIOAccessParameterHelper::packReadDataKActionMap(const CommunicatorCommand *command,
                                                                        QByteArray *buffer, int linkId)
{
    // The map holds the buffer's address and not its contents, which is how the answer gets back
    // to the caller.
    const QMap<QString, QVariant> parameters{
        {readCommandKey, QVariant::fromValue(command ? *command : CommunicatorCommand::defaultCommand())},
        {readBufferKey, QVariant::fromValue(buffer)},
        {linkKey, linkId},
    };
    return {{itemKey(QStringLiteral("ReadData")), parameters}};
}

KACTION_PACKDATA KActionIOAccessParameterHelper::packReadDataKActionMap(int tagId, QByteArray *buffer)
{
    const CommunicatorCommand command = tagCommand(tagId);
    return packReadDataKActionMap(&command, buffer, TagSystem::instance()->getCommunicatorID(tagId));
}

KACTION_PACKDATA KActionIOAccessParameterHelper::packCachedReadDataKActionMap(const CommunicatorCommand *command,
                                                                              QByteArray *buffer, int linkId)
{
    // A cached read is an ordinary read plus one flag, so both unpack in the same way and differ
    // just in readsCacheOnly.
    KACTION_PACKDATA package = packReadDataKActionMap(command, buffer, linkId);
    package.first().insert(cacheOnlyKey, true);
    return package;
}

// Without the entry the result is false, which means an ordinary read.
bool KActionIOAccessParameterHelper::readsCacheOnly(const QMap<QString, QVariant> &map)
{
    return map.value(cacheOnlyKey).toBool();
}

void KActionIOAccessParameterHelper::unpackReadDataKActionMap(const QMap<QString, QVariant> &map,
                                                              CommunicatorCommand &command, QByteArray *&buffer,
                                                              int &linkId)
{
    command = commandIn(map.value(readCommandKey));
    const QVariant bufferEntry = map.value(readBufferKey);
    // Cleared first, so a missing or refused entry leaves null, on which processReadData gives up.
    // The warning appears only when an entry is present but has the wrong type.
    buffer = nullptr;
    if (bufferEntry.userType() == bufferTypeId)
        buffer = bufferEntry.value<QByteArray *>();
    else if (bufferEntry.isValid())
        qWarning() << "ReadData: refused a buffer that is not a buffer pointer:" << bufferEntry;
    linkId = map.value(linkKey).toInt();
}

void KActionIOAccessParameterHelper::unpackWriteDataKActionMap(const QMap<QString, QVariant> &map,
                                                               CommunicatorCommand &command, QByteArray &bytes,
                                                               int &linkId)
{
    // AccessTag decides the form. When it is present, any command, buffer or link id in the map is
    // ignored.
    if (!map.contains(tagKey)) {
        command = commandIn(map.value(writeCommandKey));
        bytes = map.value(writeBufferKey).toByteArray();
        linkId = map.value(linkKey).toInt();
        return;
    }

    TagSystem *tags = TagSystem::instance();
    const int tagId = map.value(tagKey).toInt();
    const int base = map.contains(baseKey) ? baseOf(map.value(baseKey).toString()) : 10;
    // Command and link are filled in before the value is parsed, so the caller has them even when
    // the bytes end up empty; writeAction prints the command's address in that case.
    command = tagCommand(tagId);
    linkId = tags->getCommunicatorID(tagId);

    QVariant value = map.value(valueKey);
    // A decimal value goes to the conversion as it is. Other bases must become a number first:
    // with "Oct" the text 17 means 15, and taken as decimal it would be encoded as 17.
    if (base != 10) {
        bool ok = false;
        bool notNumber = false;
        const qlonglong number = tags->toLongLongByBaseSystemString(tagId, value.toString(), ok, base, notNumber);
        if (!ok || notNumber) {
            // The array belongs to the caller and may hold older content, and empty bytes are the
            // sign that nothing is to be written.
            bytes.clear();
            return;
        }
        value = number;
    }
    tags->var2ByteArray(tagId, value, bytes);
}

KACTION_PACKDATA KActionIOAccessParameterHelper::takeTagWrites(const KACTION_PACKDATA &package,
                                                               QList<TagWrite> &writes)
{
    KACTION_PACKDATA rest;
    for (auto item = package.cbegin(); item != package.cend(); ++item) {
        const QStringList fields = KAction::serviceItemFields(item.key());
        const QMap<QString, QVariant> &map = item.value();
        // The size test has to come first, since it guards the access to the second field. Writes
        // in base 16 or 8 stay in the remainder because a TagWrite has no place for the base, and
        // its value would be taken as decimal.
        const bool tagWrite = fields.size() > 1 && fields.at(0) == processorName
                              && (fields.at(1) == writeDataAction || fields.at(1) == writeDataReadAction)
                              && map.contains(tagKey)
                              && (!map.contains(baseKey) || baseOf(map.value(baseKey).toString()) == 10);
        if (tagWrite)
            writes.append({map.value(tagKey).toInt(), map.value(valueKey)});
        else
            rest.insert(item.key(), map);
    }
    return rest;
}

// The comparison is exact and case-sensitive, so "hex" or an empty text counts as decimal.
int KActionIOAccessParameterHelper::baseOf(const QString &baseSystem)
{
    if (baseSystem == QLatin1String("Hex") || baseSystem == QLatin1String("Bcd"))
        return 16;
    if (baseSystem == QLatin1String("Oct"))
        return 8;
    return 10;
}
