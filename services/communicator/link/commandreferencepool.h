#ifndef COMMANDREFERENCEPOOL_H
#define COMMANDREFERENCEPOOL_H

#include "communicatorcommandhashsupport.h"
#include "keyedcommand.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

// The commands a poll thread reads, in insertion order, each once however
// many observers bring it. It counts no references: the first removal
// takes a command out for everyone. Each operation is atomic.
class CommandReferencePool
{
public:
    CommandReferencePool() = default;
    Q_DISABLE_COPY(CommandReferencePool)

    void addCommunicatorCommand(const CommunicatorCommandHashSupport &support);
    void removeCommunicatorCommand(const CommunicatorCommandHashSupport &support);
    // The default command for an index out of range.
    CommunicatorCommand commandAt(int index) const;
    // The same with its string key, made when the command entered the pool.
    KeyedCommand keyedCommandAt(int index) const;
    QList<CommunicatorCommand> commands() const;
    QStringList stringKeys() const;
    int count() const;
    bool isEmpty() const { return count() == 0; }
    void clear();
    QString dumpString() const;

private:
    struct Entry
    {
        CommunicatorCommandHashSupport support;
        QString stringKey;
    };
    int indexOfLocked(const CommunicatorCommandHashSupport &support) const;

    QList<Entry> m_commands;
    mutable QMutex m_mutex;
};

#endif // COMMANDREFERENCEPOOL_H
