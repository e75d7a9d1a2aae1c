#ifndef WRITEQUEUECOMMAND_H
#define WRITEQUEUECOMMAND_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QList>

// One entry of a link's write queue: what to write, and what to read back
// afterwards to refresh the cache (the command itself, its pair, or nothing).
class WriteQueueCommand
{
public:
    WriteQueueCommand();

    // Write, then read the written command back.
    void setWriteCommand(const CommunicatorCommand &command, const QByteArray &data);
    // Write, then read the pair command back.
    void setPairCommand(const CommunicatorCommand &command, const CommunicatorCommand &pairCommand,
                        const QByteArray &data);
    // Write without reading back.
    void setWriteOnlyCommand(const CommunicatorCommand &command, const QByteArray &data);

    void copy(const WriteQueueCommand &other) { *this = other; }

    CommunicatorCommand writeCommand() const { return m_writeCommand; }
    QByteArray writeData() const { return m_data; }
    CommunicatorCommand writebackCommand() const { return m_writebackCommand; }
    bool isWriteCommand() const { return m_isWrite; }
    bool isPairCommand() const { return m_isPair; }
    bool isWriteOnlyCommand() const;

    static CommunicatorCommand noReadCommand() { return CommunicatorCommand::noReadCommand(); }

private:
    CommunicatorCommand m_writeCommand;
    CommunicatorCommand m_writebackCommand;
    bool m_isWrite = true;
    bool m_isPair = false;
    QByteArray m_data;
};

// Cuts one run of bytes into plain write entries, one per command in order,
// each taking the command's data size. A command that gets no byte at all
// fails the whole cut and empties `out`; a short last slice is kept and
// bytes left over are ignored.
bool CommunicatorCommandListToWriteQueueCommandList(const QList<CommunicatorCommand> &commands,
                                                    const QByteArray &data,
                                                    QList<WriteQueueCommand> &out);

#endif // WRITEQUEUECOMMAND_H
