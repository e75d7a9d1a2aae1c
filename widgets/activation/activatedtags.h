#ifndef ACTIVATEDTAGS_H
#define ACTIVATEDTAGS_H

#include "activatedtaggroup.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class CommunicatorCommand;

// The activation tags of one link and command kind: the link polls the tag
// of every attached widget and hands the values here, and each widget is
// enabled or disabled by its "activationTagStatus":
//   0 - enabled while the tag is on (non-zero), 1 - enabled while it is off,
//   2 or more - disabled at every value; a negative status is not attached.
// A widget's enabled state is left alone until the first value arrives.
// GUI thread only.
class ActivatedTags : public ActivatedTagGroup
{
    Q_OBJECT

public:
    explicit ActivatedTags(QObject *parent = nullptr);
    ~ActivatedTags() override;

    // Makes link control create registries of this class.
    static void registerFactory();

    void attachObserver(QObject *widget) override;
    void detachObserver(QObject *widget) override;
    void detachAllObservers() override;
    int widgetCount() const { return m_widgetCommands.size(); }

    // ConnectObserverInterface
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override { return nullptr; }
    int numberOfCommunicateCommand() override;
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return false; }
    bool isBitType() override;
    CommunicatorCommand *commandAt(int index) override;

    // Word values arrive as the bytes read from the device: any non-zero byte is on.
    static bool isOn(const QByteArray &data);

private:
    void apply(const QString &key, bool on, bool bitsOnly);
    // Frees the commands of detached widgets whose key has a newer command.
    void releaseUnusedCommands();

    QHash<QObject *, CommunicatorCommand *> m_widgetCommands;
    QHash<QString, CommunicatorCommand *> m_keyedCommands;
    // Every command made, kept while a widget or a key holds it: the link
    // may still poll a detached widget's command through the keyed commands.
    std::vector<std::unique_ptr<CommunicatorCommand>> m_commands;
};

#endif // ACTIVATEDTAGS_H
