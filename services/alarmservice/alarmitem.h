#ifndef ALARMITEM_H
#define ALARMITEM_H

#include "addressinfo.h"
#include "alarmitemaction.h"
#include "alarmtrigger.h"
#include "i18nstring.h"
#include "singlecommandobserver.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QObject>

class AlarmService;
class KDataStream;
class QDomDocument;

// One configured alarm: a condition on one tag, its texts, flags and
// actions, and its live state (triggered, acknowledged, when, how often).
// As a value observer it takes its tag's new values in the GUI thread,
// tests them and signals when it goes on or off. The alarm id is the item's
// position in the alarm service's list.
class AlarmItem : public QObject, public SingleCommandObserver
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)

public:
    // Every field at its default; last value 0.
    AlarmItem(AlarmService *service, QObject *parent);
    // No service; the last value is a mark that no value has been seen, so
    // that a first 0 is evaluated too.
    explicit AlarmItem(QObject *parent = nullptr);
    AlarmItem(const AlarmItem &other);
    // As the copy, but the device command is taken as it stands in `other`.
    explicit AlarmItem(AlarmItem *other);
    AlarmItem &operator=(const AlarmItem &other);

    bool operator==(const AlarmItem &other) const { return m_alarmId == other.m_alarmId; }

    static constexpr int NoValueSeen = -32455;

    // ConnectObserverInterface
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;

    const CommunicatorCommand &constCommand() const { return m_command; }
    // Binds the device command to the tag `tagIndex` of the project; the
    // default command when the item has no tag or the tag is unknown.
    void setCommunicatorCommand(int tagIndex);
    void setCommunicatorCommand() { setCommunicatorCommand(m_tagId); }
    void setCommunicatorCommand(const CommunicatorCommand &command) { m_command = command; }

    int alarmId() const { return m_alarmId; }
    void setAlarmId(int id) { m_alarmId = id; }
    I18nString i18nName() const { return m_name; }
    // For the service's text tools, which change one language in place.
    I18nString &i18nNameRef() { return m_name; }
    I18nString &descriptionRef() { return m_description; }
    void setI18nName(const I18nString &name) { m_name = name; }
    // The name in the current language.
    QString name() const;
    I18nString description() const { return m_description; }
    void setDescription(const I18nString &description) { m_description = description; }
    // The description in the current language with the system variables in it
    // replaced by their values.
    QString descriptionString() const;
    QIcon icon() const { return m_icon; }

    bool isAutoClose() const { return m_autoClose; }
    void setAutoClose(bool autoClose) { m_autoClose = autoClose; }
    bool isEnable() const { return m_enable; }
    void setEnable(bool enable) { m_enable = enable; }

    AlarmTrigger trigger() const { return m_trigger; }
    void setTriggerObject(AlarmTrigger::SourceType sourceType, AlarmTrigger::Condition condition, int value);
    AlarmTrigger::SourceType triggerSourceType() const { return m_trigger.sourceType(); }
    AlarmTrigger::Condition triggerCondition() const { return m_trigger.condition(); }
    int triggerValue() const { return m_trigger.value(); }

    QList<AlarmItemAction> actions() const { return m_actions; }
    void addItemAction(const AlarmItemAction &action) { m_actions.append(action); }
    int numberOfActions() const { return m_actions.size(); }
    // `index` must be a position in the list.
    KAction actionAt(int index) const { return m_actions.at(index).action(); }
    QString actionDescriptionAt(int index) const;
    void setDefaultActionIndex(int index) { m_defaultActionIndex = index; }
    // The stored index when it is a position in the list, else -1.
    int defaultActionIndex() const;
    bool hasDefaultAciton() const { return defaultActionIndex() != -1; }
    // The notification dialog offers the actions after the default one.
    int numberOfNotifyDialogActions() const;
    // Empty for a position past the dialog's actions.
    KAction notifyDialogActionAt(int index) const;
    QString notifyDialogButtonDescriptionAt(int index) const;
    AlarmItemAction offAction() const { return m_offAction; }
    void setOffAction(const AlarmItemAction &action) { m_offAction = action; }

    void setNotifyWidgetType(int type) { m_notifyWidgetType = type; }
    int notifyWidgetType() const { return m_notifyWidgetType; }
    bool hasNotifyWidget() const { return m_notifyWidgetType != 0; }
    void setHasChangeScreen(bool change) { m_hasChangeScreen = change; }
    bool hasChangeScreen() const { return m_hasChangeScreen; }
    void setScreenId(int id) { m_screenId = id; }
    int screenId() const { return m_screenId; }
    void setUseBuzzerNotify(bool use) { m_useBuzzerNotify = use; }
    bool useBuzzerNotify() const { return m_useBuzzerNotify; }
    void setRecordOperation(bool record) { m_recordOperation = record; }
    bool recordOperation() const { return m_recordOperation; }

    void setTagID(int id) { m_tagId = id; }
    int tagID() const { return m_tagId; }
    bool hasTag() const { return m_tagId >= 0; }
    void setGroupID(int id) { m_groupId = id; }
    int groupID() const { return m_groupId; }
    AddressInfo addressinfo() const { return m_addressInfo; }
    void setAddressinfo(const AddressInfo &info) { m_addressInfo = info; }

    int value() const { return m_lastValue; }
    bool isTriggered() const { return m_triggered; }
    // Signals a change of state; sets no time and no count.
    void setTrggered(bool triggered);
    QDateTime triggerTime() const { return m_triggerTime; }
    int triggerCount() const { return m_triggerCount; }
    void setTriggerCount(int count) { m_triggerCount = count; }
    bool isAck() const { return m_ack; }
    // Acknowledging stamps the time; clearing keeps the last one.
    void setAck(bool ack);
    qint64 ackTimeMSecsSinceEpoch() const { return m_ackTime.isValid() ? m_ackTime.toMSecsSinceEpoch() : 0; }
    void setAckTime(qint64 msecsSinceEpoch) { m_ackTime = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch); }

    void setProperties(const I18nString &description, const QIcon &icon, const I18nString &name, bool autoClose,
                       const AlarmTrigger &trigger, bool enable, int defaultActionIndex, int notifyWidgetType,
                       int tagId, int groupId, bool hasChangeScreen, int screenId, bool recordOperation,
                       bool useBuzzerNotify);

    void triggerProcess();
    void untriggerProcess();
    void forceUntrigger();
    // Whether the last value seen still meets the condition.
    bool isKeepValueTrigger() const { return m_trigger.isValueTrigger(m_lastValue); }

    void copy(const AlarmItem &other);
    // Takes the device command's address and scan mode into the address info.
    QDomElement exportDomNode(QDomDocument &doc);

    friend KDataStream &operator<<(KDataStream &out, const AlarmItem &item);
    friend KDataStream &operator>>(KDataStream &in, AlarmItem &item);

signals:
    void alarmTrigger(AlarmItem *item);
    void alarmUnTrigger(AlarmItem *item);

private:
    void takeValue(int value);

    AlarmService *m_service = nullptr;
    int m_alarmId = 0;
    I18nString m_name;
    I18nString m_description;
    QIcon m_icon;
    bool m_autoClose = false;
    bool m_enable = true;
    AlarmTrigger m_trigger;
    QList<AlarmItemAction> m_actions;
    int m_defaultActionIndex = -1;
    AlarmItemAction m_offAction;
    int m_notifyWidgetType = 0;
    bool m_hasChangeScreen = false;
    int m_screenId = -1;
    bool m_useBuzzerNotify = false;
    bool m_recordOperation = false;
    int m_tagId = -1;
    int m_groupId = 0;
    AddressInfo m_addressInfo;
    int m_lastValue = 0;
    bool m_triggered = false;
    QDateTime m_triggerTime;
    int m_triggerCount = 0;
    bool m_ack = false;
    QDateTime m_ackTime;
};

#endif // ALARMITEM_H
