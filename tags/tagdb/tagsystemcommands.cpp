#include "blockcommandsplit.h"
#include "labeldatabase.h"
#include "tagsystem.h"

#include <QRegExp>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {

// The command data type of each tag data type; the command carries no sign
// and no float flag, the tag's data type applies them to the bytes read.
constexpr CommunicatorCommand::DataType CommandDataTypes[TagDataType::Count] = {
    CommunicatorCommand::BitType,   CommunicatorCommand::ByteType,  CommunicatorCommand::ByteType,
    CommunicatorCommand::WordType,  CommunicatorCommand::WordType,  CommunicatorCommand::DWordType,
    CommunicatorCommand::DWordType, CommunicatorCommand::DWordType, CommunicatorCommand::BlockType,
    CommunicatorCommand::QWordType, CommunicatorCommand::QWordType, CommunicatorCommand::QWordType,
};

} // namespace

// Only a text or byte run has a length of its own, counted in bytes.
CommunicatorCommand TagSystem::userTagCommand(int tagDataType, const QString &address, int scale, int scanTime)
{
    CommunicatorCommand command;
    command.dataType = CommunicatorCommand::DataType(getCommunicatorCommandDataType(tagDataType));
    command.length = command.dataType == CommunicatorCommand::BlockType ? scale : 1;
    command.address = address;
    command.scanTime = scanTime;
    return command;
}

CommunicatorCommand TagSystem::getCommunicatorCommandByIndex(int id, bool &ok) const
{
    if (isRecipeID(id)) {
        ok = true;
        return recipeCommand(id);
    }

    CommunicatorCommand command;
    QMutexLocker locker(&m_tagMutex);
    if (isSystemID(id)) {
        // System tags are served by the panel under their names.
        const auto it = m_systemTags.constFind(id);
        if (it != m_systemTags.cend()) {
            command.dataType = CommunicatorCommand::DWordType;
            command.length = 1;
            command.address = it->name();
        }
        ok = true;
    } else {
        ok = hasCache() ? cachedCommand(id, command) : storedCommand(id, command);
    }
    return command;
}

CommunicatorCommand TagSystem::recipeCommand(int id) const
{
    const RecipeLink link = followRecipeLinks(id);
    if (link.name.isEmpty())
        return CommunicatorCommand::defaultCommand();
    CommunicatorCommand command = CommunicatorCommand::defaultCommand();
    if (link.valueTagId != 0) {
        bool connectedOk = false;
        command = getCommunicatorCommandByIndex(link.valueTagId, connectedOk);
    }
    command.address = link.name;
    if (link.throughField)
        command.auxValue = -1;
    return command;
}

bool TagSystem::cachedCommand(int id, CommunicatorCommand &command) const
{
    if (!m_cache.contains(id)) {
        command.address.clear();
        command.dataType = CommunicatorCommand::InvalidType;
        command.scanTime = -1;
        command.length = 1;
        return false;
    }
    const TagCacheDataItem item = m_cache.value(id);
    // The cache keeps no scan time: cached tags are read cyclically.
    command = TagSystem::userTagCommand(item.dataType, item.address, item.scale, 1);
    return true;
}

bool TagSystem::storedCommand(int id, CommunicatorCommand &command) const
{
    // Controls ask while a project is being written too, before any is open.
    const QSqlDatabase db = database();
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT id,data_type,address,scan_time,scale FROM %1 WHERE id = ?").arg(CUSTOM_TAG_TABLE));
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return false;
    const CommunicatorCommand found = userTagCommand(query.value(1).toInt(), query.value(2).toString(),
                                                     query.value(4).toInt(), query.value(3).toInt());
    if (query.next())
        return false;
    command = found;
    return true;
}

int TagSystem::getCommunicatorCommandDataType(int tagType)
{
    return TagDataType::isValid(tagType) ? CommandDataTypes[tagType] : CommunicatorCommand::InvalidType;
}

int TagSystem::getCommunicatorID(int id) const
{
    if (id < 0)
        return -1;
    if (isNotNormalTag(id))
        return 0;

    QMutexLocker locker(&m_tagMutex);
    if (hasCache())
        return m_cache.contains(id) ? m_cache.value(id).connectorId : -1;

    QSqlQuery query(database());
    query.prepare(QStringLiteral("select connector_id from %1 where id = ?").arg(CUSTOM_TAG_TABLE));
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return -1;
    const int linkId = query.value(0).toInt();
    return query.next() ? -1 : linkId;
}

int TagSystem::getCommunicatorID(QObject *object, const QString &property) const
{
    if (!object)
        return -1;
    QVariant tagId;
    {
        QMutexLocker locker(&m_tagMutex);
        tagId = object->property(property.toLatin1().constData());
    }
    return tagId.isValid() ? getCommunicatorID(tagId.toInt()) : -1;
}

QString TagSystem::getStationID(const QString &address)
{
    QRegExp station(QStringLiteral("(\\d{0,3})-?([^-]*)"), Qt::CaseSensitive);
    station.indexIn(address, 0);
    return station.cap(1);
}

QString TagSystem::normalizedAddress(const QString &address)
{
    return address;
}

bool TagSystem::isBitType(int id) const
{
    bool ok = false;
    const CommunicatorCommand command = getCommunicatorCommandByIndex(id, ok);
    return ok && command.dataType == CommunicatorCommand::BitType;
}

bool TagSystem::isReadOnce(int id) const
{
    bool ok = false;
    const CommunicatorCommand command = getCommunicatorCommandByIndex(id, ok);
    return ok && command.scanTime == 0;
}

bool TagSystem::isValidStationID(int id, int station) const
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT NODEID FROM NODE WHERE STATIONID = ? AND LINKID = ?;"));
    query.addBindValue(station);
    query.addBindValue(getCommunicatorID(id));
    if (!query.exec()) {
        qDebug() << "isValidStationID" << "execute failed";
        return false;
    }
    return query.next();
}

label::LabelInterface *TagSystem::getLable(int linkId) const
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT LINKID, PLC_MODEL from LINK WHERE LINKID = ?;"));
    query.addBindValue(linkId);
    if (!query.exec() || !query.next())
        return nullptr;
    const QString model = query.value(1).toString();
    QString error;
    return label::useCustomLabel(model) ? label::createCustomLabel(model, error) : label::createLabel(model, error);
}

label::LabelInterface *TagSystem::dictionaryOf(int id, CommunicatorCommand &command, const char *missingMessage) const
{
    bool ok = false;
    command = getCommunicatorCommandByIndex(id, ok);
    if (!ok)
        return nullptr;
    const int linkId = getCommunicatorID(id);
    if (linkId == -1)
        return nullptr;
    label::LabelInterface *dictionary = getLable(linkId);
    if (!dictionary && missingMessage)
        qDebug() << missingMessage;
    return dictionary;
}

QString TagSystem::getPrefixSymbol(int id) const
{
    CommunicatorCommand command;
    label::LabelInterface *dictionary = dictionaryOf(id, command, "error TagSystem::getPrefixSymbol label is NULL");
    if (!dictionary)
        return QString();
    const int typeIndex = dictionary->addressValidation(command.address, command.dataType);
    return typeIndex == -1 ? QString() : dictionary->getPrefixSymbolByTypeID(typeIndex);
}

QList<CommunicatorCommand> TagSystem::getContinuousCommand(int id, int count) const
{
    CommunicatorCommand command;
    label::LabelInterface *dictionary =
        dictionaryOf(id, command, "error TagSystem::getContinuousCommand label is null");
    if (!dictionary)
        return {};
    return BlockCommandSplit::continuousRun(dictionary, command, count);
}

QList<CommunicatorCommand> TagSystem::getContinuousCommandwithCap(int id, int count, int step, bool checkRange) const
{
    CommunicatorCommand command;
    label::LabelInterface *dictionary =
        dictionaryOf(id, command, "error TagSystem::getContinuousCommandwithCap label is null");
    if (!dictionary)
        return {};
    const int typeIndex = dictionary->addressValidation(command.address, command.dataType);
    if (typeIndex == -1)
        return {};
    return dictionary->makeContinueCommandwithCap(typeIndex, command, count, step, checkRange);
}

bool TagSystem::creatBlockCommand(int id, int count, QList<CommunicatorCommand> &blocks) const
{
    CommunicatorCommand command;
    label::LabelInterface *dictionary = dictionaryOf(id, command, nullptr);
    return dictionary && BlockCommandSplit::blocksOf(dictionary, command, count, blocks);
}

QList<int> TagSystem::getTagIDsByAddress(int linkId, const QString &address) const
{
    QList<int> ids;
    QSqlQuery query(database());
    query.prepare(QStringLiteral("select id from %1 where connector_id = ? and address = ?").arg(CUSTOM_TAG_TABLE));
    query.addBindValue(linkId);
    query.addBindValue(normalizedAddress(address));
    if (!query.exec())
        return ids;
    while (query.next()) {
        const int id = query.value(0).toInt();
        qDebug() << "TagSystem::getTagIDsByAddress " << id;
        ids << id;
    }
    return ids;
}
