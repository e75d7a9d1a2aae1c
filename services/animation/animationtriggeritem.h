#ifndef ANIMATIONTRIGGERITEM_H
#define ANIMATIONTRIGGERITEM_H

#include "singlecommandobserver.h"

#include <QObject>
#include <QString>

class KDataStream;
class TagSystem;

// Watches one tag for an animation item: as a value observer of the tag's
// link it turns every new value into valueChanged(trigger type, value).
// Its command object is its own for its whole life; binding to a tag only
// overwrites the fields. The tags are those of the project that was
// current when the item was made.
class AnimationTriggerItem : public QObject, public SingleCommandObserver
{
    Q_OBJECT

public:
    // What a value drives; also the first argument of valueChanged().
    enum TriggerType { XAxisTrigger = 0, YAxisTrigger = 1, VisibleTrigger = 2, ExternalTextTrigger = 3 };

    explicit AnimationTriggerItem(QObject *parent = nullptr);
    explicit AnimationTriggerItem(const TriggerType &type, QObject *parent = nullptr);
    AnimationTriggerItem(const int &tagId, const TriggerType &type, QObject *parent = nullptr);
    ~AnimationTriggerItem() override;

    // Copies the tag id and the trigger type; the command stays.
    AnimationTriggerItem &operator=(const AnimationTriggerItem &other);

    // Takes the command of a tag the project knows; an unknown tag keeps
    // the command as it was.
    virtual void setTriggerTagID(const int &id);
    virtual int triggerTagID() const { return m_tagId; }
    virtual int triggerType() const { return m_type; }
    virtual void setTriggerAxis(const TriggerType &type) { m_type = type; }

    // The command of the current tag, or the default command ("S>NULL")
    // for a tag the project does not know.
    void setCommunicatorCommand();
    void setCommunicatorCommand(const CommunicatorCommand &command) { m_command = command; }

    // ConnectObserverInterface
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool bit) override;
    bool testAddressHit(const QString &) override { return false; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return true; }

    // The record: tag id and trigger type; reading binds no command.
    friend KDataStream &operator<<(KDataStream &stream, const AnimationTriggerItem &item);
    friend KDataStream &operator>>(KDataStream &stream, AnimationTriggerItem &item);

signals:
    void valueChanged(int type, int value);

private:
    void init();
    TagSystem *tags() const;

    int m_type = XAxisTrigger;
    int m_tagId = -1;
    QString m_projectKey;
};

#endif // ANIMATIONTRIGGERITEM_H
