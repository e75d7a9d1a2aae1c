#include "continueblockcommandtable.h"

#include "compiledtablestream.h"
#include "kdatastream.h"

bool ContinueBlockCommandTable::addContinueCommand(const QList<CommunicatorCommand> &commands,
                                                   CommunicatorCommand &blockCommand)
{
    if (commands.isEmpty())
        return false;
    const QString key = blockCommand.stringKey();
    blockCommand.extraText = key;
    blockCommand.chained = true;
    m_chains.insert(key, commands);
    return true;
}

QList<CommunicatorCommand> ContinueBlockCommandTable::getContinueBlockCommand(const QString &key) const
{
    if (key.isEmpty())
        return QList<CommunicatorCommand>();
    return m_chains.value(key);
}

int ContinueBlockCommandTable::conuntCommandAtIndex(const QString &key) const
{
    return getContinueBlockCommand(key).size();
}

bool ContinueBlockCommandTable::isIndexExist(const QString &key) const
{
    return !key.isEmpty() && m_chains.contains(key);
}

void ContinueBlockCommandTable::mergeContinueBlockCommandTable(const ContinueBlockCommandTable &other)
{
    for (auto it = other.m_chains.constBegin(); it != other.m_chains.constEnd(); ++it)
        m_chains.insert(it.key(), it.value());
}

KDataStream &operator<<(KDataStream &stream, const ContinueBlockCommandTable &table)
{
    return CompiledTableStream::writeAscending(stream, table.chains());
}

// Read like the generic map form, except that every chain must be whole: a
// block read with a piece missing would give its tags wrong bytes.
KDataStream &operator>>(KDataStream &stream, ContinueBlockCommandTable &table)
{
    const QDataStream::Status oldStatus = stream.status();
    stream.resetStatus();
    table.m_chains.clear();
    int count = 0;
    stream >> count;
    for (quint32 i = 0; i < quint32(count) && stream.status() == QDataStream::Ok; ++i) {
        QString key;
        QList<CommunicatorCommand> chain;
        stream >> key;
        CompiledTableStream::readWholeList(stream, chain);
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        table.m_chains.insertMulti(key, chain);
        QT_WARNING_POP
    }
    if (stream.status() != QDataStream::Ok)
        table.m_chains.clear();
    if (oldStatus != QDataStream::Ok)
        stream.setStatus(oldStatus);
    return stream;
}
