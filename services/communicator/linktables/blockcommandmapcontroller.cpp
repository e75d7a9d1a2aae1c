/*
 * Keeps the block maps of a link and answers look-ups on them under one mutex. Callers first get a
 * map index from a search by key, then pass it back with the lane key and a zone id to read
 * values. Two derived tables speed this up: an index from a tag's key to its lane and zone, filled
 * as maps are added, and a cache of zones with their keys, filled on demand. The mutex is not
 * recursive, so a method that locks must not call another that does; the private helpers
 * indexZones and mapWithLane rely on the caller's lock.
 */
#include "blockcommandmapcontroller.h"

#include <QMutexLocker>

void BlockCommandMapController::addBlockMap(const BlockCommandMemoryMap &map)
{
    QMutexLocker locker(&m_mutex);
    m_maps.append(map);
    // Cached answers can go stale with a new map: a lane key cached as having no zones may have
    // some now.
    m_keyedZones.clear();
    // Indexes the stored map, whose lanes the index points into; after the first append this is
    // index 0.
    indexZones(m_maps.size() - 1);
}

// Walks lanes in key order and zones in id order, and the first place found for a key wins. If a
// tag lies in zone 2 of one lane and in zone 0 of a later lane, the entry keeps the earlier lane
// and id 2.
void BlockCommandMapController::indexZones(int mapIndex)
{
    const QMap<QString, BlockCommandMemoryLane> &lanes = m_maps.at(mapIndex).lanes();
    for (auto lane = lanes.cbegin(); lane != lanes.cend(); ++lane) {
        const QList<BlockHotZone> &zones = lane.value().hotZones();
        for (int id = 0; id < zones.size(); ++id) {
            const QString key = zones.at(id).stringKey();
            // A plain insert would replace the entry of an earlier map or lane and turn the
            // precedence round.
            if (!m_zonePlaces.contains(key))
                m_zonePlaces.insert(key, {&lane.value(), id});
        }
    }
}

void BlockCommandMapController::clear()
{
    QMutexLocker locker(&m_mutex);
    m_maps.clear();
    m_keyedZones.clear();
    // The entries hold raw pointers to lanes of the maps just dropped, so they must go under the
    // same lock.
    m_zonePlaces.clear();
}

// Holds the lock while the test runs, so the test may ask the map it is given but must not call a
// locking method of this controller.
template<typename Test>
int BlockCommandMapController::firstMapIndex(Test test) const
{
    QMutexLocker locker(&m_mutex);
    for (int index = 0; index < m_maps.size(); ++index) {
        if (test(m_maps.at(index)))
            return index;
    }
    return -1;
}

// The result is an index, not a truth value: compare it with -1, because 0 means the first map has
// the lane.
int BlockCommandMapController::isBlockLaneExist(const QString &key) const
{
    return firstMapIndex([&key](const BlockCommandMemoryMap &map) { return map.isLaneExist(key); });
}

// The key is that of a lane, not of a tag; a lane without zones does not count, so this may name a
// later map than isBlockLaneExist.
int BlockCommandMapController::hadHotzon(const QString &key) const
{
    return firstMapIndex([&key](const BlockCommandMemoryMap &map) { return map.hadHotZone(key); });
}

int BlockCommandMapController::isChainCommandExist(const QString &key) const
{
    return firstMapIndex([&key](const BlockCommandMemoryMap &map) { return map.isChainCommandExist(key); });
}

// The pointer leads into m_maps, so it may be used only while the caller still holds the lock.
const BlockCommandMemoryMap *BlockCommandMapController::mapWithLane(int index, const QString &key) const
{
    if (!isIndexValid(index) || !m_maps.at(index).isLaneExist(key))
        return nullptr;
    return &m_maps.at(index);
}

// Checks only the index, not the lane, because chains are looked up in the map's chain table
// rather than among its lanes.
QList<CommunicatorCommand> BlockCommandMapController::getChainCommands(int index, const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return isIndexValid(index) ? m_maps.at(index).getChainCommands(key) : QList<CommunicatorCommand>();
}

bool BlockCommandMapController::hasBlockCommand(const CommunicatorCommand &command,
                                                CommunicatorCommand &laneCommand, BlockHotZone &zone) const
{
    QMutexLocker locker(&m_mutex);
    if (m_maps.isEmpty())
        return false;
    const auto place = m_zonePlaces.constFind(command.stringKey());
    if (place == m_zonePlaces.constEnd()) {
        // For an unknown key just the zone is reset; laneCommand keeps what the caller had in it,
        // so rely on the return value.
        zone = BlockHotZone();
        return false;
    }
    laneCommand = place->lane->command();
    zone = place->lane->hotzone(place->zoneId);
    return true;
}

bool BlockCommandMapController::isHotzoneFromBitType(int index, const QString &key, int id) const
{
    QMutexLocker locker(&m_mutex);
    const BlockCommandMemoryMap *map = mapWithLane(index, key);
    return map && map->isHotzoneFromBitType(key, id);
}

int BlockCommandMapController::extractBitDataFromHotZone(int index, const QString &key, int id,
                                                         const QByteArray &bytes) const
{
    QMutexLocker locker(&m_mutex);
    const BlockCommandMemoryMap *map = mapWithLane(index, key);
    return map ? map->extractBitDataFromHotZone(key, id, bytes) : 0;
}

QByteArray BlockCommandMapController::extractDataFromHotZone(int index, const QString &key, int id,
                                                             const QByteArray &bytes) const
{
    QMutexLocker locker(&m_mutex);
    const BlockCommandMemoryMap *map = mapWithLane(index, key);
    return map ? map->extractDataFromHotZone(key, id, bytes) : QByteArray();
}

CommunicatorCommand BlockCommandMapController::getCommand(int index, const QString &key, int id) const
{
    QMutexLocker locker(&m_mutex);
    const BlockCommandMemoryMap *map = mapWithLane(index, key);
    return map ? map->getCommand(key, id) : CommunicatorCommand::defaultCommand();
}

QSet<int> BlockCommandMapController::getChangedHotzoneIDs(int index, const CommunicatorCommand &command,
                                                          const QByteArray &previous,
                                                          const QByteArray &current) const
{
    QMutexLocker locker(&m_mutex);
    if (!isIndexValid(index))
        return QSet<int>();
    // The map takes the current bytes before the previous ones, the reverse of this method's own
    // order.
    return m_maps.at(index).compareBlockLaneAndReturnDiffHotZoneIDs(command.stringKey(), current, previous);
}

QSet<int> BlockCommandMapController::getAllHotzoneIDs(int index, const CommunicatorCommand &command) const
{
    QMutexLocker locker(&m_mutex);
    return isIndexValid(index) ? m_maps.at(index).getAllHotzoneIDs(command.stringKey()) : QSet<int>();
}

// Answers from the cache when it can, otherwise builds the list from the first map that has zones
// for the lane. Position in the list equals the zone id, so ids from getChangedHotzoneIDs for that
// same map can index it directly.
BlockCommandMapController::KeyedHotZones BlockCommandMapController::keyedHotZones(const QString &laneKey) const
{
    QMutexLocker locker(&m_mutex);
    const auto known = m_keyedZones.constFind(laneKey);
    if (known != m_keyedZones.constEnd())
        return known.value();
    KeyedHotZones keyed;
    for (const BlockCommandMemoryMap &map : m_maps) {
        if (!map.hadHotZone(laneKey))
            continue;
        // A copy: the lane is a temporary, and its zones go with it.
        const QList<BlockHotZone> zones = map.lanes().value(laneKey).hotZones();
        keyed.reserve(zones.size());
        for (const BlockHotZone &zone : zones)
            keyed.append({zone, zone.stringKey()});
        // Zones of later maps are left out, since their ids would count from 0 again and clash
        // with these.
        break;
    }
    // An empty result is cached too, so repeated questions about an unknown lane do not search the
    // maps again.
    m_keyedZones.insert(laneKey, keyed);
    return keyed;
}
