#include "fixtureblocks.h"

#include "blockcommandcompiledata.h"
#include "blockcommandwxndata.h"
#include "kdatastream.h"
#include "kfilehead.h"
#include "labeldatabase.h"
#include "packetblock.h"
#include "tagsystem.h"

#include <QDir>
#include <QJsonArray>
#include <QMap>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace {

// The address units of the items of one station and address type.
struct Group
{
    int station = -1;
    int typeIndex = -1;
    QList<BlockCommandCompileItem> items;
};

// An item's first and last address unit; false when the dictionary does not
// know one of its commands.
bool unitSpan(label::LabelInterface *label, const BlockCommandCompileItem &item, int &first, int &last)
{
    first = INT_MAX;
    last = INT_MIN;
    for (const CommunicatorCommand &command : item.normalizedCommands) {
        const int unit = label->addressRange(item.typeIndex, CommunicatorCommand::getAddressString(command));
        if (unit < 0)
            return false;
        first = qMin(first, unit);
        last = qMax(last, unit + qMax(1, command.length) - 1);
    }
    return !item.normalizedCommands.isEmpty();
}

bool inBlock(label::LabelInterface *label, const BlockCommandCompileItem &item, const CommunicatorCommand &block)
{
    for (const CommunicatorCommand &command : item.normalizedCommands) {
        if (!label->isCommandInBlockRange(item.typeIndex, command, block))
            return false;
    }
    return true;
}

// The block commands made of one read packet, by the packet's first unit.
using PacketBlocks = QMap<int, QList<CommunicatorCommand>>;

// Files the item's tag as a hot zone of the first lane that holds it whole.
// Packets do not overlap: only the one holding the item's first unit can.
void addZone(label::LabelInterface *label, BlockCommandMemoryMap &map, const BlockCommandCompileItem &item,
             const PacketBlocks &packets)
{
    int first = 0;
    int last = 0;
    if (!unitSpan(label, item, first, last))
        return;
    auto packet = packets.upperBound(first);
    if (packet == packets.cbegin())
        return;
    --packet;
    const CommunicatorCommand tag = item;  // the tag's own command
    for (const CommunicatorCommand &block : packet.value()) {
        if (!inBlock(label, item, block))
            continue;
        if (block.dataType == CommunicatorCommand::BitType) {
            // A run of bits: the read packs bit i of the run at bit i % 8 of byte i / 8.
            const int index = first - label->addressRange(item.typeIndex, CommunicatorCommand::getAddressString(block));
            map.addBitHotZoneToLane(block.stringKey(), tag, index / 8, index % 8);
            return;
        }
        const int offset = label->calculateOffsetByte(item.typeIndex, block, item.headNormalizedCommand());
        if (offset < 0)
            return;
        if (tag.dataType == CommunicatorCommand::BitType) {
            const QString address = CommunicatorCommand::getAddressString(tag);
            const int bit = label->bitOffset(label->addressValidation(address, 0), address);
            if (bit >= 0)
                map.addBitHotZoneToLane(block.stringKey(), tag, offset, bit);
        } else {
            map.addHotZoneToLane(block.stringKey(), tag, offset);
        }
        return;
    }
}

void planGroup(label::LabelInterface *label, const Group &group, BlockCommandMemoryMap &map)
{
    QList<int> units;
    for (const BlockCommandCompileItem &item : group.items) {
        int first = 0;
        int last = 0;
        if (!unitSpan(label, item, first, last))
            continue;
        for (int unit = first; unit <= last; ++unit)
            units << unit;
    }
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    const int blockSize = qMax(1, label->blocksize(group.typeIndex));

    PacketBlocks packets;
    for (const Seg &packet : PacketBlock::getGreedy3Result(units, blockSize)) {
        const QList<CommunicatorCommand> blocks =
            label->makeBlockCommand(group.station, group.typeIndex, packet.first, packet.length);
        for (const CommunicatorCommand &block : blocks)
            map.addLane(block, 0);
        packets.insert(packet.first, blocks);
    }
    for (const BlockCommandCompileItem &item : group.items)
        addZone(label, map, item, packets);
}

// Models whose drivers read a run of bit addresses in one request (Modbus
// functions 1 and 2, up to 2,000 bits). The bit areas of other families
// stay single reads until their drivers are shown to read such runs.
bool readsBitRuns(const QString &model)
{
    static const QSet<QString> models{QStringLiteral("Modbus RTU"), QStringLiteral("Modbus ASCII"),
                                      QStringLiteral("Modbus TCP"), QStringLiteral("Modbus RTU over TCP")};
    return models.contains(model);
}

// A bit tag of a bit-addressed area (a coil, a discrete input): filed by
// itself, as it has no register form, and read in runs of its own area.
bool isBitRunItem(label::LabelInterface *label, const BlockCommandCompileItem &item)
{
    return item.dataType == CommunicatorCommand::BitType && item.normalizedCommands.size() == 1
           && item.normalizedCommands.constFirst().dataType == CommunicatorCommand::BitType
           && label->datatype(item.typeIndex) == CommunicatorCommand::BitType
           && !label->isTypeNeedAlignmentByte(item.typeIndex) && label->blocksize(item.typeIndex) > 1;
}

// The lanes of one link's tags.
BlockCommandWXNData planLink(int linkId, const QString &model, label::LabelInterface *label, const QJsonArray &tags)
{
    BlockCommandCompileData compiled;
    compiled.setLabel(label);
    QSet<int> stations;
    for (const QJsonValue &value : tags) {
        const QJsonObject tag = value.toObject();
        if (tag.value("link").toInt() != linkId)
            continue;
        compiled.addCommunicatorCommand(TagSystem::userTagCommand(tag.value("type").toInt(4), tag.value("address").toString(),
                                                                  tag.value("scale").toInt(1), 1),
                                        stations);
    }
    const bool bitRuns = readsBitRuns(model);
    QMap<QPair<int, int>, Group> groups;
    for (const BlockCommandCompileItem &item : compiled.items()) {
        if (!item.needOptimize && !(bitRuns && isBitRunItem(label, item)))
            continue;
        Group &group = groups[qMakePair(item.stationId, item.typeIndex)];
        group.station = item.stationId;
        group.typeIndex = item.typeIndex;
        group.items << item;
    }
    BlockCommandWXNData data;
    data.blockMap.setLinkID(linkId);
    for (const Group &group : qAsConst(groups))
        planGroup(label, group, data.blockMap);
    return data;
}

bool writeBlockFile(const QString &path, const QMap<int, BlockCommandWXNData> &blocks)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    KDataStream stream(&file, KDataStream::Write);
    KFileHead::writeFileHead(stream);
    stream << blocks;
    return stream.status() == QDataStream::Ok && file.commit();
}

} // namespace

bool FixtureBlocks::write(const QJsonObject &description, const QString &dictionaryDb, const QString &appDir,
                          QString *error)
{
    QMap<int, BlockCommandWXNData> blocks;
    for (const QJsonValue &value : description.value("links").toArray()) {
        const QJsonObject link = value.toObject();
        const QString model = link.value("model").toString();
        QString labelError;
        const std::unique_ptr<label::LabelInterface> label =
            model.isEmpty() ? nullptr : label::readLabelFile(dictionaryDb, model, labelError);
        if (!label)
            continue;  // no dictionary: the link's tags are read one by one
        const BlockCommandWXNData data =
            planLink(link.value("id").toInt(), model, label.get(), description.value("tags").toArray());
        if (!data.blockMap.lanes().isEmpty())
            blocks.insert(link.value("id").toInt(), data);
    }

    if (blocks.isEmpty())
        return true;
    const QString path = QDir(appDir).filePath(QStringLiteral("compile/screens/globalblock"));
    if (!writeBlockFile(path, blocks)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}
