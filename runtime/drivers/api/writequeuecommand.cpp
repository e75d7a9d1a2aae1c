/*
 * Fills write queue entries and cuts a run of bytes into plain ones; each setter overwrites all
 * fields, so an entry can be reused without traces of its earlier form.
 */
#include "writequeuecommand.h"

WriteQueueCommand::WriteQueueCommand() = default;

void WriteQueueCommand::setWriteCommand(const CommunicatorCommand &command, const QByteArray &data)
{
    m_writeCommand = command;
    m_data = data;
    m_writebackCommand = CommunicatorCommand::defaultCommand();
    m_isWrite = true;
    m_isPair = false;
}

void WriteQueueCommand::setPairCommand(const CommunicatorCommand &command, const CommunicatorCommand &pairCommand,
                                       const QByteArray &data)
{
    m_writeCommand = command;
    m_data = data;
    m_writebackCommand = pairCommand;
    m_isWrite = true;
    m_isPair = true;
}

void WriteQueueCommand::setWriteOnlyCommand(const CommunicatorCommand &command, const QByteArray &data)
{
    setPairCommand(command, CommunicatorCommand::noReadCommand(), data);
}

bool WriteQueueCommand::isWriteOnlyCommand() const
{
    // Compares the address alone, so a pair command of that name counts as write-only whatever its
    // type.
    return m_isPair && m_writebackCommand.address == CommunicatorCommand::noReadCommand().address;
}

bool CommunicatorCommandListToWriteQueueCommandList(const QList<CommunicatorCommand> &commands,
                                                    const QByteArray &data, QList<WriteQueueCommand> &out)
{
    int offset = 0;
    for (const CommunicatorCommand &command : commands) {
        // mid() returns fewer bytes near the end and none at or past it, so a short slice passes
        // and an empty one fails.
        const QByteArray slice = data.mid(offset, command.getDataSize());
        if (slice.isEmpty()) {
            out.clear();
            return false;
        }
        WriteQueueCommand entry;
        entry.setWriteCommand(command, slice);
        out.append(entry);
        offset += command.getDataSize();
    }
    return true;
}
