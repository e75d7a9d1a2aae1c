#ifndef BLOCKHOTZONE_H
#define BLOCKHOTZONE_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QList>
#include <QString>

class KDataStream;
class QRegExp;

// The place of one tag's value inside the bytes of a block read: the tag's
// own command, the byte offset and byte count of its value and, for a bit
// tag, the bit counted from bit 0 of the byte at `offset`.
class BlockHotZone : public CommunicatorCommand
{
public:
    BlockHotZone() = default;
    // A byte zone.
    BlockHotZone(const CommunicatorCommand &command, int offset, int dataLength);

    void copy(const BlockHotZone &other) { *this = other; }

    void setOffset(int offset) { m_offset = offset; }
    void setDataLength(int dataLength) { m_dataLength = dataLength; }
    void setBitOffset(int bitOffset) { m_bitOffset = bitOffset; }
    // Replaces the tag command; the place stays.
    void setCommunicatorCommand(const CommunicatorCommand &command);

    int offset() const { return m_offset; }
    int dataLength() const { return m_dataLength; }
    int bitOffset() const { return m_bitOffset; }
    bool isBitZone() const { return m_bitOffset != -1; }
    CommunicatorCommand command() const { return *this; }

    // The zone's bytes, cut short at the end of the block's bytes.
    QByteArray extractData(const QByteArray &bytes) const;
    // Where extractData finds them; false for a damaged zone, which has none.
    bool dataRange(const QByteArray &bytes, int *offset, int *length) const;
    // The zone's bit, 0 when it lies outside the bytes.
    int extractBitData(const QByteArray &bytes) const;
    bool testHitZone(int index) const;
    // Whether the zone's value differs between two images of the block's
    // bytes: a byte zone by any of its bytes both images have, a bit zone by
    // its own bit only; bytes only the current image has are new to it.
    bool changedBetween(const QByteArray &current, const QByteArray &previous) const;
    bool hadPatternMatchAnyContext(const QRegExp &pattern) const;

    QString dump() const;

private:
    friend KDataStream &operator>>(KDataStream &stream, BlockHotZone &zone);

    qint32 m_offset = 0;
    qint32 m_dataLength = 0;
    qint32 m_bitOffset = -1;
};

// The name of a command's data type in diagnostic texts.
QString communicatorDataType(const CommunicatorCommand &command);

KDataStream &operator<<(KDataStream &stream, const BlockHotZone &zone);
KDataStream &operator>>(KDataStream &stream, BlockHotZone &zone);
KDataStream &operator<<(KDataStream &stream, const QList<BlockHotZone> &zones);
// Keeps the zones read whole before the stream ran out or failed.
KDataStream &operator>>(KDataStream &stream, QList<BlockHotZone> &zones);

#endif // BLOCKHOTZONE_H
