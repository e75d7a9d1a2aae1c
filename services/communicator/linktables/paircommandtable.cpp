/*
 * Keeps a map from a written command's string key to the command read back after it, and streams
 * that map. Adding under a key already present replaces the earlier entry, so a key has one
 * read-back command at most.
 */
#include "paircommandtable.h"

#include "compiledtablestream.h"
#include "kdatastream.h"

void PairCommandTable::addPairCommand(const CommunicatorCommand &writeCommand,
                                      const CommunicatorCommand &readBackCommand)
{
    m_pairs.insert(writeCommand.stringKey(), readBackCommand);
}

void PairCommandTable::addWriteOnlyCommand(const CommunicatorCommand &writeCommand)
{
    // The entry is stored rather than left out, so contains() answers true for the key and value()
    // gives the no-read command instead of the default one.
    m_pairs.insert(writeCommand.stringKey(), CommunicatorCommand::noReadCommand());
}

void PairCommandTable::removePairCommand(const QString &key)
{
    m_pairs.remove(key);
}

bool PairCommandTable::contains(const QString &key) const
{
    return m_pairs.contains(key);
}

CommunicatorCommand PairCommandTable::value(const QString &key) const
{
    return m_pairs.value(key, CommunicatorCommand::defaultCommand());
}

KDataStream &operator<<(KDataStream &stream, const PairCommandTable &table)
{
    return CompiledTableStream::writeAscending(stream, table.pairs());
}

KDataStream &operator>>(KDataStream &stream, PairCommandTable &table)
{
    return stream >> table.m_pairs;
}
