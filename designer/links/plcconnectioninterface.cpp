#include "plcconnectioninterface.h"

#include <algorithm>

PLCConnectionInterface::PLCConnectionInterface() = default;

PLCConnectionInterface::~PLCConnectionInterface() = default;

void PLCConnectionInterface::update(QObject *, const QString &, const QByteArray &)
{
}

void PLCConnectionInterface::bitupdate(QObject *, const QString &, bool)
{
}

CommunicatorCommand *PLCConnectionInterface::command()
{
    return commandAt(0);
}

int PLCConnectionInterface::numberOfCommunicateCommand()
{
    return int(m_commands.size());
}

bool PLCConnectionInterface::testAddressHit(const QString &key)
{
    return std::any_of(m_commands.cbegin(), m_commands.cend(),
                       [&](const std::unique_ptr<CommunicatorCommand> &command) { return command->address == key; });
}

bool PLCConnectionInterface::isReadonce()
{
    return command()->scanTime == 0;
}

bool PLCConnectionInterface::isBitType()
{
    return command()->dataType == CommunicatorCommand::BitType;
}

CommunicatorCommand *PLCConnectionInterface::commandAt(int index)
{
    if (index >= 0 && size_t(index) < m_commands.size())
        return m_commands[size_t(index)].get();
    // Fresh each time: a caller may have written to the last one handed out.
    m_noCommand = CommunicatorCommand();
    return &m_noCommand;
}

AddressInfo PLCConnectionInterface::getAddressInfo() const
{
    return m_address;
}

void PLCConnectionInterface::setAddressInfo(AddressInfo info)
{
    m_address = info;
    if (!m_commands.empty())
        return;
    auto command = std::make_unique<CommunicatorCommand>();
    command->address = info.getAddress();
    command->dataType = CommunicatorCommand::WordType;
    command->scanTime = info.getPriority();
    m_commands.push_back(std::move(command));
}
