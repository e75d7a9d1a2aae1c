#ifndef TAGWATCHER_H
#define TAGWATCHER_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"

#include <QObject>
#include <QString>

class TagSystem;

// Observes one tag at its link and reports each change of its value as
// text: the first value the link delivers, then every value that differs
// from the one before. Lives in the GUI thread, where links deliver.
class TagWatcher : public QObject, public ConnectObserverInterface
{
    Q_OBJECT

public:
    TagWatcher(const TagSystem &tags, int tagId, const QString &name, const CommunicatorCommand &command,
               QObject *parent = nullptr);

    int tagId() const { return m_tagId; }
    QString name() const { return m_name; }
    bool hasValue() const { return m_hasValue; }

    // ConnectObserverInterface
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override { return &m_command; }
    int numberOfCommunicateCommand() override { return 1; }
    bool testAddressHit(const QString &address) override { return address == m_command.address; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return m_command.dataType == CommunicatorCommand::BitType; }
    CommunicatorCommand *commandAt(int) override { return &m_command; }

signals:
    void valueChanged(const QString &name, const QString &value);

private:
    void report(const QString &value);

    const TagSystem &m_tags;
    const int m_tagId;
    const QString m_name;
    CommunicatorCommand m_command;
    bool m_hasValue = false;
    QString m_value;
};

#endif // TAGWATCHER_H
