#ifndef BLOCKCOMMANDMAPCONTROLLER_H
#define BLOCKCOMMANDMAPCONTROLLER_H

#include "blockcommandmemorymap.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVector>

// The block maps a link was given for its session, behind one lock, asked
// by map index. It tells which lane holds a command, which hot zones a block
// read changed and what each zone's value is. An invalid index or unknown
// lane gives the default command, empty bytes, 0, false or an empty set.
class BlockCommandMapController
{
public:
    // A zone with its tag's string key, made once per lane rather than once
    // per value read.
    struct KeyedHotZone
    {
        BlockHotZone zone;
        QString key;
    };
    using KeyedHotZones = QVector<KeyedHotZone>;

    BlockCommandMapController() = default;
    Q_DISABLE_COPY(BlockCommandMapController)

    void addBlockMap(const BlockCommandMemoryMap &map);
    void clear();
    // Takes no lock.
    bool isIndexValid(int index) const { return index >= 0 && index < m_maps.size(); }

    // Index of the first map that answers, -1 when none does.
    int isBlockLaneExist(const QString &key) const;
    int hadHotzon(const QString &key) const;
    int isChainCommandExist(const QString &key) const;

    QList<CommunicatorCommand> getChainCommands(int index, const QString &key) const;
    // The lane command and hot zone of a single command, from the first map
    // that knows it (its first lane in key order, that lane's first zone of
    // the key); one hash look-up. With no maps both out-arguments stay as
    // they were.
    bool hasBlockCommand(const CommunicatorCommand &command, CommunicatorCommand &laneCommand,
                         BlockHotZone &zone) const;
    bool isHotzoneFromBitType(int index, const QString &key, int id) const;
    int extractBitDataFromHotZone(int index, const QString &key, int id, const QByteArray &bytes) const;
    QByteArray extractDataFromHotZone(int index, const QString &key, int id, const QByteArray &bytes) const;
    CommunicatorCommand getCommand(int index, const QString &key, int id) const;
    // The zones of the lane `command` whose values differ between the bytes
    // the link held before and the bytes it read now.
    QSet<int> getChangedHotzoneIDs(int index, const CommunicatorCommand &command, const QByteArray &previous,
                                   const QByteArray &current) const;
    QSet<int> getAllHotzoneIDs(int index, const CommunicatorCommand &command) const;
    // The zones of the lane in the map hadHotzon() names, in id order, with
    // their keys; empty when no map has zones for the key. Shared, not
    // copied, between calls until the maps change.
    KeyedHotZones keyedHotZones(const QString &laneKey) const;

private:
    // Where the first zone of a command's key lies. The maps are not
    // changed once added, so their lanes keep their place until clear().
    struct ZonePlace
    {
        const BlockCommandMemoryLane *lane = nullptr;
        int zoneId = -1;
    };

    // Files the zones of the map at the index under their keys, where no
    // earlier map or lane has the key; the caller holds the lock.
    void indexZones(int mapIndex);
    template<typename Test>
    int firstMapIndex(Test test) const;
    // The map at the index when it has a lane with the key; the caller holds the lock.
    const BlockCommandMemoryMap *mapWithLane(int index, const QString &key) const;

    mutable QMutex m_mutex;
    QList<BlockCommandMemoryMap> m_maps;
    QHash<QString, ZonePlace> m_zonePlaces;
    mutable QHash<QString, KeyedHotZones> m_keyedZones;
};

#endif // BLOCKCOMMANDMAPCONTROLLER_H
