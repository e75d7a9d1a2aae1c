#ifndef TAGPROBE_H
#define TAGPROBE_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"

#include <QByteArray>
#include <QEventLoop>
#include <QObject>

// What the probes of one run saw: every value delivered, and how many
// probes have been given the awaited value since it was last set.
class DeliveryCount
{
public:
    quint64 updates() const { return m_updates; }
    int probesAtTarget() const { return m_probesAtTarget; }

    // Starts counting the probes that get `value` from now on.
    void awaitValue(const QByteArray &value);
    // Runs an event loop until the next delivery is done, or the timeout:
    // the process then waits as a panel does, woken only by its links.
    bool waitForNextDelivery(int timeoutMs);

private:
    friend class TagProbe;

    quint64 m_updates = 0;
    QByteArray m_target;
    int m_generation = 0;
    int m_probesAtTarget = 0;
    QEventLoop *m_waiting = nullptr;
};

// A tag on screen: observes one command at its link and counts what it is
// given. GUI thread, where links deliver.
class TagProbe : public QObject, public ConnectObserverInterface
{
    Q_OBJECT

public:
    TagProbe(const CommunicatorCommand &command, DeliveryCount *count, QObject *parent = nullptr);

    // ConnectObserverInterface
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override { return &m_command; }
    int numberOfCommunicateCommand() override { return 1; }
    bool testAddressHit(const QString &address) override { return address == m_command.address; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return m_command.dataType == CommunicatorCommand::BitType; }
    CommunicatorCommand *commandAt(int) override { return &m_command; }

private:
    CommunicatorCommand m_command;
    DeliveryCount *m_count;
    int m_generationReached = -1;

    void counted();
};

#endif // TAGPROBE_H
