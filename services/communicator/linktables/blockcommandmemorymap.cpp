/*
 * Keeps the block reads of one link as lanes under their string keys, along with a table for reads
 * that are split into several pieces. Building starts with addLane, since a hot zone can be added
 * only to a lane that is already there. Afterwards the questions about a zone go through lane(),
 * and an unknown key gives a neutral answer instead of an error. Whole maps can be merged, dumped
 * as text or sent through a stream.
 */
#include "blockcommandmemorymap.h"

#include "kdatastream.h"

#include <QDebug>

// Returns null for an unknown key, otherwise a pointer into m_lanes, to be used at once and not
// kept across changes to the map. Its constFind leaves shared map data undivided.
const BlockCommandMemoryLane *BlockCommandMemoryMap::lane(const QString &key) const
{
    const auto it = m_lanes.constFind(key);
    return it == m_lanes.constEnd() ? nullptr : &it.value();
}

bool BlockCommandMemoryMap::isLaneExist(const QString &key) const
{
    return m_lanes.contains(key);
}

// The writable counterpart of lane(): the non-const find detaches map data shared with a copy, so
// changes through the pointer do not reach that copy.
BlockCommandMemoryLane *BlockCommandMemoryMap::getLane(const QString &key)
{
    auto it = m_lanes.find(key);
    return it == m_lanes.end() ? nullptr : &it.value();
}

// A key that is already present keeps its command and lane value and only gains the new lane's
// zones, without a duplicate check. Adding the same filled lane twice therefore doubles its zones.
void BlockCommandMemoryMap::addLane(const BlockCommandMemoryLane &newLane)
{
    BlockCommandMemoryLane *stored = getLane(newLane.stringKey());
    if (stored)
        stored->mergeLane(newLane);
    else
        m_lanes.insert(newLane.stringKey(), newLane);
}

// The new lane has no zones, so for a key that is already there this changes nothing, and the
// given value is not taken over.
void BlockCommandMemoryMap::addLane(const CommunicatorCommand &command, int value)
{
    BlockCommandMemoryLane newLane;
    newLane.init(command, value);
    addLane(newLane);
}

// Files a read that may have been split. No pieces adds nothing and gives false; one piece becomes
// a plain lane; two or more go to the chain table and share one lane under the whole command.
bool BlockCommandMemoryMap::addLane(CommunicatorCommand &command, const QList<CommunicatorCommand> &pieces,
                                    int value)
{
    if (pieces.isEmpty())
        return false;
    if (pieces.size() == 1) {
        // The lane is filed under the key of the piece, not of the command, so later look-ups must
        // use the piece's key.
        addLane(pieces.first(), value);
        return true;
    }
    // Has to come before addLane: the command is passed on as a modifiable reference, and the lane
    // must be filed with the command as it stands after this call.
    m_chainTable.addContinueCommand(pieces, command);
    addLane(command, value);
    return true;
}

BlockCommandMemoryLane *BlockCommandMemoryMap::laneForNewZone(const QString &key)
{
    BlockCommandMemoryLane *stored = getLane(key);
    if (!stored)
        qDebug() << "BlockCommandMemoryMap::addHotZoneToLane stringkey " << key << "not exist!!";
    return stored;
}

// False has two causes: the lane is missing, which leaves a debug line, or the lane already has a
// zone with the command's key, which leaves none.
bool BlockCommandMemoryMap::addHotZoneToLane(const QString &key, const CommunicatorCommand &command, int offset)
{
    BlockCommandMemoryLane *stored = laneForNewZone(key);
    return stored && stored->addHotZone(command, offset);
}

bool BlockCommandMemoryMap::addBitHotZoneToLane(const QString &key, const CommunicatorCommand &command, int offset,
                                                int bitOffset)
{
    BlockCommandMemoryLane *stored = laneForNewZone(key);
    return stored && stored->addBitHotZone(command, offset, bitOffset);
}

// False both for an unknown lane and for a lane without zones; isLaneExist tells the two apart.
bool BlockCommandMemoryMap::hadHotZone(const QString &key) const
{
    const BlockCommandMemoryLane *stored = lane(key);
    return stored && !stored->hotZones().isEmpty();
}

// Searches the lanes in key order, scanning the zones of each, and stops at the first that has the
// command's key. The cost grows with the number of zones in the map.
BlockHotZone BlockCommandMemoryMap::getHotZone(const CommunicatorCommand &command,
                                               CommunicatorCommand &laneCommand, bool &found) const
{
    for (const BlockCommandMemoryLane &candidate : m_lanes) {
        if (candidate.contains(command)) {
            found = true;
            laneCommand = candidate.command();
            return candidate.hotzone(command);
        }
    }
    // Without a hit laneCommand is left as it was, so the caller must look at found before using
    // it.
    found = false;
    return BlockHotZone();
}

CommunicatorCommand BlockCommandMemoryMap::getCommand(const QString &key, int id) const
{
    const BlockCommandMemoryLane *stored = lane(key);
    return stored ? stored->getHotZoneCommunicatorCommand(id) : CommunicatorCommand::defaultCommand();
}

QByteArray BlockCommandMemoryMap::extractDataFromHotZone(const QString &key, int id, const QByteArray &bytes) const
{
    const BlockCommandMemoryLane *stored = lane(key);
    return stored ? stored->extractData(id, bytes) : QByteArray();
}

int BlockCommandMemoryMap::extractBitDataFromHotZone(const QString &key, int id, const QByteArray &bytes) const
{
    const BlockCommandMemoryLane *stored = lane(key);
    return stored ? stored->extractBitData(id, bytes) : 0;
}

bool BlockCommandMemoryMap::isHotzoneFromBitType(const QString &key, int id) const
{
    const BlockCommandMemoryLane *stored = lane(key);
    return stored && stored->isHotzoneFromBitType(id);
}

QSet<int> BlockCommandMemoryMap::getAllHotzoneIDs(const QString &key) const
{
    const BlockCommandMemoryLane *stored = lane(key);
    return stored ? stored->getAllHotZoneId() : QSet<int>();
}

QSet<int> BlockCommandMemoryMap::compareBlockLaneAndReturnDiffHotZoneIDs(const QString &key,
                                                                         const QByteArray &current,
                                                                         const QByteArray &previous) const
{
    // Both byte images must come from the read of this same lane, because zone offsets count from
    // the start of its bytes.
    const BlockCommandMemoryLane *stored = lane(key);
    return stored ? stored->markDiffZone(current, previous) : QSet<int>();
}

QList<CommunicatorCommand> BlockCommandMemoryMap::getChainCommands(const QString &key) const
{
    return m_chainTable.getContinueBlockCommand(key);
}

QList<CommunicatorCommand> BlockCommandMemoryMap::getChainCommands(const CommunicatorCommand &command) const
{
    // A chained command carries the key of its chain in extraText, so that is used here and not
    // its stringKey. Any other command gives an empty list.
    return command.chained ? m_chainTable.getContinueBlockCommand(command.extraText)
                           : QList<CommunicatorCommand>();
}

bool BlockCommandMemoryMap::isChainCommandExist(const QString &key) const
{
    return m_chainTable.isIndexExist(key);
}

int BlockCommandMemoryMap::countChainCommandsAt(const QString &key) const
{
    return m_chainTable.conuntCommandAtIndex(key);
}

// The commands come in the order of their lane keys, not in the order in which the lanes were
// added.
QList<CommunicatorCommand> BlockCommandMemoryMap::getBlockLaneCommands() const
{
    QList<CommunicatorCommand> commands;
    for (const BlockCommandMemoryLane &stored : m_lanes)
        commands.append(stored.command());
    return commands;
}

// Lanes with a common key are joined by addLane, so this map's command and value win and the
// other's zones follow at higher ids. Zone ids taken from the other map are thus not valid here.
// The link id and the normal commands of this map are not touched.
void BlockCommandMemoryMap::mergeBlockCommandMap(const BlockCommandMemoryMap &other)
{
    for (const BlockCommandMemoryLane &otherLane : other.m_lanes)
        addLane(otherLane);
    m_chainTable.mergeContinueBlockCommandTable(other.m_chainTable);
}

QString BlockCommandMemoryMap::dump() const
{
    QString text = QStringLiteral("Block Map of link(%1) total lanes = %2<br>\n")
                       .arg(QString::number(m_linkId), QString::number(m_lanes.size()));
    for (const BlockCommandMemoryLane &stored : m_lanes)
        text += stored.dump();
    return text;
}

KDataStream &operator<<(KDataStream &stream, const BlockCommandMemoryMap &map)
{
    // Lanes, link id, chain table and normal commands are written in this order, and the operator
    // below reads them back in the same one. A field added to one must be added to the other at
    // the same place, or all that follows is misread.
    return stream << map.lanes() << int(map.linkId()) << map.chainTable() << map.normalCommands();
}

KDataStream &operator>>(KDataStream &stream, BlockCommandMemoryMap &map)
{
    return stream >> map.m_lanes >> map.m_linkId >> map.m_chainTable >> map.m_normalCommands;
}
