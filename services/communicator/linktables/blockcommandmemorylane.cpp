/*
 * Holds one block read and the zones that cut single tag values out of its bytes. Zones are found
 * either by the string key of their command, with a linear scan, or by id, which is the position
 * in the list. New zones go to the end, so ids handed out earlier stay valid until the zones are
 * cleared or reloaded. The id-based methods check the range first and then leave the work to the
 * zone.
 */
#include "blockcommandmemorylane.h"

#include "kdatastream.h"

#include <QRegExp>

void BlockCommandMemoryLane::init(const CommunicatorCommand &command, int value)
{
    m_command = command;
    m_laneValue = value;
}

// Compares string keys only, so offsets play no part; after a merge has brought in duplicates, the
// lowest id wins.
int BlockCommandMemoryLane::indexOf(const CommunicatorCommand &command) const
{
    const QString key = command.stringKey();
    for (int id = 0; id < m_hotZones.size(); ++id) {
        if (m_hotZones.at(id).stringKey() == key)
            return id;
    }
    return -1;
}

bool BlockCommandMemoryLane::appendZone(const BlockHotZone &zone)
{
    // One tag gets one zone here: a second zone with the same key is refused even at another
    // offset.
    if (indexOf(zone) != -1)
        return false;
    m_hotZones.append(zone);
    return true;
}

bool BlockCommandMemoryLane::addHotZone(const CommunicatorCommand &command, int offset)
{
    return appendZone(BlockHotZone(command, offset, command.getDataSize()));
}

bool BlockCommandMemoryLane::addBitHotZone(const CommunicatorCommand &command, int offset, int bitOffset)
{
    // The zone must reach the byte that holds the bit: bit offset 7 needs 7 / 8 + 1 = 1 byte, bit
    // offset 8 needs 2.
    BlockHotZone zone(command, offset, bitOffset / 8 + 1);
    zone.setBitOffset(bitOffset);
    return appendZone(zone);
}

bool BlockCommandMemoryLane::contains(const CommunicatorCommand &command) const
{
    return indexOf(command) != -1;
}

BlockHotZone BlockCommandMemoryLane::hotzone(const CommunicatorCommand &command) const
{
    const int id = indexOf(command);
    return id == -1 ? BlockHotZone() : m_hotZones.at(id);
}

CommunicatorCommand BlockCommandMemoryLane::getHotZoneCommunicatorCommand(int id) const
{
    return isHotzoneIDValid(id) ? m_hotZones.at(id).command() : CommunicatorCommand::defaultCommand();
}

QByteArray BlockCommandMemoryLane::extractData(int id, const QByteArray &bytes) const
{
    return isHotzoneIDValid(id) ? m_hotZones.at(id).extractData(bytes) : QByteArray();
}

int BlockCommandMemoryLane::extractBitData(int id, const QByteArray &bytes) const
{
    return isHotzoneIDValid(id) ? m_hotZones.at(id).extractBitData(bytes) : 0;
}

bool BlockCommandMemoryLane::isHotzoneFromBitType(int id) const
{
    return isHotzoneIDValid(id) && m_hotZones.at(id).isBitZone();
}

// The current bytes come first. Each zone judges its own part of the two images, and the ids
// returned are valid for this lane only.
QSet<int> BlockCommandMemoryLane::markDiffZone(const QByteArray &current, const QByteArray &previous) const
{
    QSet<int> changed;
    for (int id = 0; id < m_hotZones.size(); ++id) {
        if (m_hotZones.at(id).changedBetween(current, previous))
            changed.insert(id);
    }
    return changed;
}

QSet<int> BlockCommandMemoryLane::getAllHotZoneId() const
{
    QSet<int> ids;
    for (int id = 0; id < m_hotZones.size(); ++id)
        ids.insert(id);
    return ids;
}

void BlockCommandMemoryLane::mergeLane(const BlockCommandMemoryLane &other)
{
    // Own ids stay, the other lane's shift: with 3 zones here, its zone 0 becomes zone 3. Command,
    // lane value and link id of this lane are kept.
    m_hotZones.append(other.m_hotZones);
}

bool BlockCommandMemoryLane::hadPatternMatchAnyContext(const QRegExp &pattern) const
{
    // indexIn searches anywhere in the text, so the pattern 10 also matches the address D100
    // unless it is anchored.
    if (pattern.indexIn(m_command.address) != -1)
        return true;
    for (const BlockHotZone &zone : m_hotZones) {
        if (zone.hadPatternMatchAnyContext(pattern))
            return true;
    }
    return false;
}

QString BlockCommandMemoryLane::dump() const
{
    QString text = QStringLiteral("--Lane: %1 %2 length=%3 link id=%4<br>\n")
                       .arg(m_command.address, communicatorDataType(m_command), QString::number(m_command.length),
                            QString::number(m_linkId));
    for (const BlockHotZone &zone : m_hotZones)
        text += zone.dump();
    return text;
}

KDataStream &operator<<(KDataStream &stream, const BlockCommandMemoryLane &lane)
{
    // The field order is the stored format: link id, command, lane value, zones. The reading
    // operator below must change together with it.
    return stream << int(lane.linkId()) << lane.command() << int(lane.laneValue()) << lane.hotZones();
}

KDataStream &operator>>(KDataStream &stream, BlockCommandMemoryLane &lane)
{
    return stream >> lane.m_linkId >> lane.m_command >> lane.m_laneValue >> lane.m_hotZones;
}
