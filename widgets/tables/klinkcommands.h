#ifndef KLINKCOMMANDS_H
#define KLINKCOMMANDS_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"

#include <QList>

// The commands one link polls for a control that watches tags on several
// links (a widget table): the host attaches one per link, and the values
// of the commands go on to the control.
class KLinkCommands : public ConnectObserverInterface
{
public:
    KLinkCommands(int linkId, ConnectObserverInterface *control);
    virtual ~KLinkCommands() = default;

    int linkId() const { return m_linkId; }
    // Adds a command unless one with its key is there.
    void addCommand(const CommunicatorCommand &command);

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override { return commandAt(0); }
    int numberOfCommunicateCommand() override { return m_commands.size(); }
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return false; }
    CommunicatorCommand *commandAt(int index) override;

private:
    int m_linkId;
    ConnectObserverInterface *m_control;
    QList<CommunicatorCommand> m_commands;
};

#endif // KLINKCOMMANDS_H
