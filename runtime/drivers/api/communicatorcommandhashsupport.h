#ifndef COMMUNICATORCOMMANDHASHSUPPORT_H
#define COMMUNICATORCOMMANDHASHSUPPORT_H

#include "communicatorcommand.h"

// The key under which the poll thread keeps commands: unlike the string key
// it includes the scan setting, so a read-once and a continuous command of
// the same address are kept apart.
class CommunicatorCommandHashSupport
{
public:
    explicit CommunicatorCommandHashSupport(const CommunicatorCommand &command);
    explicit CommunicatorCommandHashSupport(const CommunicatorCommand *command);
    CommunicatorCommandHashSupport(const CommunicatorCommandHashSupport &other);
    CommunicatorCommandHashSupport &operator=(const CommunicatorCommandHashSupport &other) = default;

    QString stringKey() const { return m_key; }
    CommunicatorCommand command() const { return m_command; }

    bool isReadOnce() const { return m_command.scanTime == 0; }
    bool isBitType() const { return m_command.dataType == CommunicatorCommand::BitType; }

    bool operator==(const CommunicatorCommandHashSupport &other) const { return m_key == other.m_key; }
    bool operator<(const CommunicatorCommandHashSupport &other) const { return m_key < other.m_key; }

private:
    static QString keyOf(const CommunicatorCommand &command);

    QString m_key;
    CommunicatorCommand m_command;
};

uint qHash(const CommunicatorCommandHashSupport &support, uint seed = 0);

#endif // COMMUNICATORCOMMANDHASHSUPPORT_H
