#ifndef PLCCONNECTIONINTERFACE_H
#define PLCCONNECTIONINTERFACE_H

#include "addressinfo.h"
#include "communicatorcommand.h"
#include "connectobserverinterface.h"

#include <memory>
#include <vector>

// One tag address of the editor, as a value observer of the communication
// core: the first address given becomes a single word command, scanned as
// the address's priority says. It does not take values; update and
// bitupdate do nothing.
class PLCConnectionInterface : public ConnectObserverInterface
{
public:
    PLCConnectionInterface();
    ~PLCConnectionInterface();

    PLCConnectionInterface(const PLCConnectionInterface &) = delete;
    PLCConnectionInterface &operator=(const PLCConnectionInterface &) = delete;

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override;
    int numberOfCommunicateCommand() override;
    // Whether `key` is the address text of the command.
    bool testAddressHit(const QString &key) override;
    bool isReadonce() override;
    bool isBitType() override;
    // The command; before the first address, and for any index but 0, the
    // default command, which reads nothing.
    CommunicatorCommand *commandAt(int index) override;

    virtual AddressInfo getAddressInfo() const;
    // Keeps the address; only the first one given makes the command.
    virtual void setAddressInfo(AddressInfo info);

private:
    AddressInfo m_address;
    std::vector<std::unique_ptr<CommunicatorCommand>> m_commands;
    CommunicatorCommand m_noCommand;
};

#endif // PLCCONNECTIONINTERFACE_H
