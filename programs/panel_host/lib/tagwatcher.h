#ifndef TAGWATCHER_H
#define TAGWATCHER_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "tagvaluetext.h"

#include <QObject>
#include <QString>

#include <functional>

class TagSystem;

// Observes one tag at its link and reports each change of its value as
// text: the first value the link delivers, then every value that differs
// from the one before. Lives in the GUI thread, where links deliver.
// Reports go straight to the watcher's owner, not through a signal: a watch
// reports thousands of values a second.
class TagWatcher : public QObject, public ConnectObserverInterface
{
    Q_OBJECT

public:
    using Report = std::function<void(const QString &name, const QString &value)>;

    TagWatcher(const TagSystem &tags, int tagId, const QString &name, const CommunicatorCommand &command,
               Report report, QObject *parent = nullptr);

    int tagId() const { return m_tagId; }
    QString name() const { return m_name; }
    bool hasValue() const { return m_hasValue; }
    const CommunicatorCommand &watchedCommand() const { return m_command; }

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
    bool isOwnKey(const QString &key);
    // Reports m_text unless it is the value reported before.
    void reportText();

    const int m_tagId;
    const QString m_name;
    const TagValueText::Reader m_reader;
    CommunicatorCommand m_command;
    // Takes on the text the link delivers under: the same text compares
    // equal without a look at its characters.
    QString m_key;
    const Report m_report;
    bool m_hasValue = false;
    QString m_value;
    QString m_text;  // the newest value's text; its characters are reused
};

#endif // TAGWATCHER_H
