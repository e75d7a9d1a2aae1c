#ifndef BLOCKCOMMANDMEMORYLANE_H
#define BLOCKCOMMANDMEMORYLANE_H

#include "blockhotzone.h"
#include "communicatorcommand.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

class KDataStream;
class QRegExp;

// One block read of a link (its command) and the hot zones of the tags whose
// values lie in the bytes it returns. A zone's id is its index in the lane.
class BlockCommandMemoryLane
{
public:
    void copy(const BlockCommandMemoryLane &other) { *this = other; }

    // Sets the command and the lane value; link id and zones stay.
    void init(const CommunicatorCommand &command, int value);
    QString stringKey() const { return m_command.stringKey(); }
    bool operator==(const BlockCommandMemoryLane &other) const { return stringKey() == other.stringKey(); }
    bool operator<(const BlockCommandMemoryLane &other) const { return stringKey() < other.stringKey(); }

    int linkId() const { return m_linkId; }
    void setLinkId(int linkId) { m_linkId = linkId; }
    CommunicatorCommand command() const { return m_command; }
    int laneValue() const { return m_laneValue; }
    const QList<BlockHotZone> &hotZones() const { return m_hotZones; }

    // False, and nothing added, when a zone of the command's key is there.
    bool addHotZone(const CommunicatorCommand &command, int offset);
    bool addBitHotZone(const CommunicatorCommand &command, int offset, int bitOffset);

    bool contains(const CommunicatorCommand &command) const;
    // The first zone of the command's key, or a default zone.
    BlockHotZone hotzone(const CommunicatorCommand &command) const;
    // A default zone for an invalid id.
    BlockHotZone hotzone(int id) const { return isHotzoneIDValid(id) ? m_hotZones.at(id) : BlockHotZone(); }

    // An invalid id gives the default command, empty bytes, 0 or false.
    CommunicatorCommand getHotZoneCommunicatorCommand(int id) const;
    QByteArray extractData(int id, const QByteArray &bytes) const;
    int extractBitData(int id, const QByteArray &bytes) const;
    bool isHotzoneFromBitType(int id) const;
    bool isHotzoneIDValid(int id) const { return id >= 0 && id < m_hotZones.size(); }
    bool isSignelCommand() const { return m_command.length == 1; }

    // Ids of the zones whose value differs between the two byte images.
    QSet<int> markDiffZone(const QByteArray &current, const QByteArray &previous) const;
    QSet<int> getAllHotZoneId() const;

    // Appends the other lane's zones without a duplicate check.
    void mergeLane(const BlockCommandMemoryLane &other);
    void clearHotZone() { m_hotZones.clear(); }

    bool hadPatternMatchAnyContext(const QRegExp &pattern) const;
    QString dump() const;

private:
    friend KDataStream &operator>>(KDataStream &stream, BlockCommandMemoryLane &lane);

    int indexOf(const CommunicatorCommand &command) const;
    bool appendZone(const BlockHotZone &zone);

    qint32 m_linkId = -1;
    CommunicatorCommand m_command;
    qint32 m_laneValue = 0;
    QList<BlockHotZone> m_hotZones;
};

KDataStream &operator<<(KDataStream &stream, const BlockCommandMemoryLane &lane);
KDataStream &operator>>(KDataStream &stream, BlockCommandMemoryLane &lane);

#endif // BLOCKCOMMANDMEMORYLANE_H
