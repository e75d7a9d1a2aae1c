#ifndef PAIRCOMMANDTABLE_H
#define PAIRCOMMANDTABLE_H

#include "communicatorcommand.h"

#include <QMap>
#include <QString>

class KDataStream;

// What a link reads back after a write that is read back: under the written
// command's key, the command to read instead, or the no-read command when
// nothing is to be read.
class PairCommandTable
{
public:
    void copy(const PairCommandTable &other) { m_pairs = other.m_pairs; }

    void addPairCommand(const CommunicatorCommand &writeCommand, const CommunicatorCommand &readBackCommand);
    void addWriteOnlyCommand(const CommunicatorCommand &writeCommand);
    void removePairCommand(const QString &key);
    bool contains(const QString &key) const;
    // The default command for an unknown key.
    CommunicatorCommand value(const QString &key) const;

    const QMap<QString, CommunicatorCommand> &pairs() const { return m_pairs; }

private:
    friend KDataStream &operator>>(KDataStream &stream, PairCommandTable &table);

    QMap<QString, CommunicatorCommand> m_pairs;
};

// Entries in ascending key order.
KDataStream &operator<<(KDataStream &stream, const PairCommandTable &table);
// A stream that fails during the read leaves the table empty.
KDataStream &operator>>(KDataStream &stream, PairCommandTable &table);

#endif // PAIRCOMMANDTABLE_H
