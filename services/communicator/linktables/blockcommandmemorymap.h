#ifndef BLOCKCOMMANDMEMORYMAP_H
#define BLOCKCOMMANDMEMORYMAP_H

#include "blockcommandmemorylane.h"
#include "communicatorcommand.h"
#include "continueblockcommandtable.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class KDataStream;

// All block reads (lanes) of one link by key, with the chains of the lanes
// read in pieces. An unknown lane key or zone id gives the default command,
// empty bytes, 0, false or an empty id set.
class BlockCommandMemoryMap
{
public:
    void copy(const BlockCommandMemoryMap &other) { *this = other; }

    int linkId() const { return m_linkId; }
    void setLinkID(int linkId) { m_linkId = linkId; }
    const QMap<QString, BlockCommandMemoryLane> &lanes() const { return m_lanes; }
    const ContinueBlockCommandTable &chainTable() const { return m_chainTable; }
    const QList<CommunicatorCommand> &normalCommands() const { return m_normalCommands; }

    bool isLaneExist(const QString &key) const;
    // The stored lane, to change in place; null when absent.
    BlockCommandMemoryLane *getLane(const QString &key);

    // A lane whose key is already stored gives its zones to the stored lane.
    void addLane(const BlockCommandMemoryLane &lane);
    void addLane(const CommunicatorCommand &command, int value);
    // A lane read in pieces: two or more pieces make the command a chained
    // one; a single piece is the lane itself. False for no pieces.
    bool addLane(CommunicatorCommand &command, const QList<CommunicatorCommand> &pieces, int value);
    bool addHotZoneToLane(const QString &key, const CommunicatorCommand &command, int offset);
    bool addBitHotZoneToLane(const QString &key, const CommunicatorCommand &command, int offset, int bitOffset);
    void addNormalCommand(const CommunicatorCommand &command) { m_normalCommands.append(command); }

    bool hadHotZone(const QString &key) const;
    // The first zone of the command in the lanes taken in key order;
    // laneCommand is set only when one is found.
    BlockHotZone getHotZone(const CommunicatorCommand &command, CommunicatorCommand &laneCommand,
                            bool &found) const;
    CommunicatorCommand getCommand(const QString &key, int id) const;
    QByteArray extractDataFromHotZone(const QString &key, int id, const QByteArray &bytes) const;
    int extractBitDataFromHotZone(const QString &key, int id, const QByteArray &bytes) const;
    bool isHotzoneFromBitType(const QString &key, int id) const;
    QSet<int> getAllHotzoneIDs(const QString &key) const;
    QSet<int> compareBlockLaneAndReturnDiffHotZoneIDs(const QString &key, const QByteArray &current,
                                                      const QByteArray &previous) const;

    QList<CommunicatorCommand> getChainCommands(const QString &key) const;
    // The chain of a chained command, found by its extraText.
    QList<CommunicatorCommand> getChainCommands(const CommunicatorCommand &command) const;
    bool isChainCommandExist(const QString &key) const;
    int countChainCommandsAt(const QString &key) const;
    QList<CommunicatorCommand> getBlockLaneCommands() const;

    // Takes the other map's lanes and chains; link id and normal commands stay.
    void mergeBlockCommandMap(const BlockCommandMemoryMap &other);

    QString dump() const;

private:
    friend KDataStream &operator>>(KDataStream &stream, BlockCommandMemoryMap &map);

    const BlockCommandMemoryLane *lane(const QString &key) const;
    // The lane a zone is to be added to; logs when there is none.
    BlockCommandMemoryLane *laneForNewZone(const QString &key);

    QMap<QString, BlockCommandMemoryLane> m_lanes;
    ContinueBlockCommandTable m_chainTable;
    QList<CommunicatorCommand> m_normalCommands;
    qint32 m_linkId = -1;
};

KDataStream &operator<<(KDataStream &stream, const BlockCommandMemoryMap &map);
// A lane map that fails to read leaves the map without lanes.
KDataStream &operator>>(KDataStream &stream, BlockCommandMemoryMap &map);

#endif // BLOCKCOMMANDMEMORYMAP_H
