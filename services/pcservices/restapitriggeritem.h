#ifndef RESTAPITRIGGERITEM_H
#define RESTAPITRIGGERITEM_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"

#include <QObject>
#include <QString>

// The observer behind a "Trigger" work of the REST service: watches its bit
// tag and asks for the work each time the tag reads 1.
class RestApiTriggerItem : public QObject, public ConnectObserverInterface
{
    Q_OBJECT

public:
    RestApiTriggerItem(const QString &workName, int tagId, QObject *parent = nullptr);

    QString workName() const { return m_workName; }
    int tagId() const { return m_tagId; }
    // The link of the tag; -1 for a tag without a command.
    int linkId() const { return m_linkId; }

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override { return &m_command; }
    int numberOfCommunicateCommand() override;
    bool testAddressHit(const QString &key) override { return key == m_command.address; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return m_command.dataType == CommunicatorCommand::BitType; }
    CommunicatorCommand *commandAt(int) override { return &m_command; }

signals:
    void triggerWork(int tagId, QString workName);

private:
    QString m_workName;
    int m_tagId;
    int m_linkId = -1;
    CommunicatorCommand m_command;
};

#endif // RESTAPITRIGGERITEM_H
