#ifndef SINGLETAGOBSERVER_H
#define SINGLETAGOBSERVER_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"

class TagSystem;

// The link-observer side of a control that follows one tag: the tag's id,
// its device command (looked up in the open project's tag database) and
// the observer answers every such control gives alike. The control keeps
// update() and bitupdate().
class SingleTagObserver : public ConnectObserverInterface
{
public:
    int tagID() const { return m_tagId; }

    CommunicatorCommand *command() override { return &m_command; }
    int numberOfCommunicateCommand() override { return 1; }
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override;
    bool isBitType() override;
    CommunicatorCommand *commandAt(int) override { return &m_command; }

protected:
    // The open project's tag database; null while no project is open.
    TagSystem *tagSystem();
    // Follows tag `id` (-1 keeps the current one) and looks its command up.
    void bindTag(int id);

    int m_tagId = -1;
    CommunicatorCommand m_command = CommunicatorCommand::defaultCommand();

private:
    TagSystem *m_tagSystem = nullptr;
};

#endif // SINGLETAGOBSERVER_H
