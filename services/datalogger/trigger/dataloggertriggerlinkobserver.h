#ifndef DATALOGGERTRIGGERLINKOBSERVER_H
#define DATALOGGERTRIGGERLINKOBSERVER_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"

#include <QList>
#include <QObject>

class DataLoggerTrigger;

// The data-logger trigger as one link sees it: only the commands the
// trigger needs from that link, so that the link polls no other link's
// addresses; every value goes on to the trigger. A link forgets it when it
// is destroyed.
class DataLoggerTriggerLinkObserver : public QObject, public ConnectObserverInterface
{
    Q_OBJECT

public:
    DataLoggerTriggerLinkObserver(DataLoggerTrigger *trigger, const QList<CommunicatorCommand> &commands);

    void update(QObject *source, const QString &key, const QByteArray &value) override;
    void bitupdate(QObject *source, const QString &key, bool value) override;
    CommunicatorCommand *command() override { return commandAt(0); }
    int numberOfCommunicateCommand() override { return m_commands.size(); }
    bool testAddressHit(const QString &) override { return false; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return true; }
    CommunicatorCommand *commandAt(int index) override;

private:
    DataLoggerTrigger *m_trigger;
    QList<CommunicatorCommand> m_commands;
};

#endif // DATALOGGERTRIGGERLINKOBSERVER_H
