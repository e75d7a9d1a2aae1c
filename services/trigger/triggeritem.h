#ifndef TRIGGERITEM_H
#define TRIGGERITEM_H

#include "singlecommandobserver.h"
#include "triggercondition.h"
#include "triggeritemaction.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class KDataStream;

// One condition trigger of the project: a watched tag, a condition and an
// action, with its live state. As a value observer it takes the tag's
// values in the GUI thread while the scope table needs it, fires
// beTrigger() on the rising edge of the condition (on every change for
// "changed") and unTrigger() when the condition no longer holds. A bit of
// the internal memory fires on every notification that meets the
// condition. The trigger number is its place in the project's trigger
// list, set by whoever builds that list (-1 until then).
class TriggerItem : public QObject, public SingleCommandObserver
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)

public:
    explicit TriggerItem(QObject *parent = nullptr);
    // A parentless copy; the runtime state and the command only in the
    // panel runtime (see copy()).
    TriggerItem(const TriggerItem &other);
    TriggerItem &operator=(const TriggerItem &other);
    // Name, last value, condition, tag and action; in the panel runtime
    // also the triggered flag, the command, the trigger number and count.
    void copy(const TriggerItem &other);

    // A parentless item named "Trigger" on a bit tag that is set.
    static TriggerItem *defaultTriggerItem();

    bool operator==(const TriggerItem &other) const { return m_triggerNumber == other.m_triggerNumber; }

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    int triggerNumber() const { return m_triggerNumber; }
    void setTriggerNumber(int number) { m_triggerNumber = number; }

    void setTriggerObject(TriggerCondition::SourceType type, TriggerCondition::Condition condition, int value);
    const TriggerCondition &trigger() const { return m_condition; }
    int triggerSourceType() const { return m_condition.sourceType(); }
    int triggerCondition() const { return m_condition.condition(); }
    int triggerValue() const { return m_condition.value(); }
    TriggerItemAction action() const { return m_action; }
    void setAction(const TriggerItemAction &action) { m_action = action; }
    int tagID() const { return m_tagId; }
    void setTagID(int id) { m_tagId = id; }
    bool hasTag() const { return m_tagId >= 0; }

    bool isTriggered() const { return m_triggered; }
    int triggerCount() const { return m_triggerCount; }
    QDateTime triggerTime() const { return m_triggerTime; }
    QDateTime untriggerTime() const { return m_untriggerTime; }
    // The last value observed; whether one has been observed since start.
    int value() const { return m_lastValue; }
    bool hasValue() const { return m_valueSeen; }
    bool isKeepValueTrigger() const { return m_valueSeen && m_condition.isValueTrigger(m_lastValue); }
    // Sets the state and tells of the change; no time stamp, no count.
    void setTrggered(bool triggered);
    void triggerProcess();
    void untriggerProcess();
    void forceUntrigger() { untriggerProcess(); }

    // The command of the watched tag in the compiled project; "S>NULL"
    // without a tag or for a tag the project does not know.
    void setCommunicatorCommand();
    void setCommunicatorCommand(int tagId);
    const CommunicatorCommand &constCommand() const { return m_command; }

    // ConnectObserverInterface
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;

    // The name, " tagid(N) " and the condition's dump.
    QString dump() const;
    // The trigger as macro-like text: "IF ( #tag cond value )  THEN" and a
    // "    RUN( ... )" line per line of the action's detail text.
    QString triggerMacroFragment() const;

    friend KDataStream &operator<<(KDataStream &stream, const TriggerItem &item);
    friend KDataStream &operator>>(KDataStream &stream, TriggerItem &item);

signals:
    void beTrigger(TriggerItem *item);
    void unTrigger(TriggerItem *item);

private:
    // A new value: fires or falls back when it differs from the last one.
    void takeValue(int value);

    QString m_name;
    TriggerCondition m_condition;
    TriggerItemAction m_action;
    int m_tagId = -1;
    int m_triggerNumber = -1;
    int m_triggerCount = 0;
    bool m_triggered = false;
    int m_lastValue = 0;
    // Nothing observed yet is a state of its own, so that any first value,
    // whatever it is, is evaluated.
    bool m_valueSeen = false;
    QDateTime m_untriggerTime;
    QDateTime m_triggerTime;
};

#endif // TRIGGERITEM_H
