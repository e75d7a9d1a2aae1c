#ifndef SINGLECOMMANDOBSERVER_H
#define SINGLECOMMANDOBSERVER_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"

// A value observer of one device command, with the answers that follow
// from the command: its address is the one hit, a command without a scan
// time is read once, and a bit command takes bit updates. An observer that
// answers otherwise overrides those three; update() and bitupdate() are
// its own.
class SingleCommandObserver : public ConnectObserverInterface
{
public:
    CommunicatorCommand *command() override { return &m_command; }
    int numberOfCommunicateCommand() override { return 1; }
    CommunicatorCommand *commandAt(int) override { return &m_command; }
    bool testAddressHit(const QString &address) override { return address == m_command.address; }
    bool isReadonce() override { return m_command.scanTime == 0; }
    bool isBitType() override { return m_command.dataType == CommunicatorCommand::BitType; }

protected:
    ~SingleCommandObserver() = default;

    CommunicatorCommand m_command = CommunicatorCommand::defaultCommand();
};

#endif // SINGLECOMMANDOBSERVER_H
