#ifndef ALARMSERVICE_H
#define ALARMSERVICE_H

#include "alarmhistory.h"
#include "alarmpersistfile.h"

#include <QList>
#include <QObject>

class AlarmItem;

// Holds the project's alarms and keeps their record: the host adds the
// items, calls initRuntime last and attaches alarmItems() to their links.
// When an alarm goes on the service trims and backs up the history when
// due, records the event, writes the alarm's persist record and publishes
// the number of active alarms ("S>Current_alarm_count"); when it goes off,
// it records that. GUI thread only.
class AlarmService : public QObject
{
    Q_OBJECT

public:
    // Values of the history save medium.
    enum SaveMedia { USB = 0, SD = 1, Local = 2, NoMedia = 3 };

    explicit AlarmService(QObject *parent = nullptr);
    ~AlarmService() override;

    // Keeps a copy of `item` as the alarm with the next id (its row).
    void addAlarmItem(const AlarmItem &item);
    int numberOfAlarmItems() const { return m_items.size(); }
    // The live item of a row; null outside the list.
    AlarmItem *alarmItemAt(int row) const;
    const QList<AlarmItem *> &alarmItems() const { return m_items; }

    // Binds the items to their tags, restores their counts and
    // acknowledgements from the persist file and loads the history.
    void initRuntime();

    AlarmHistory *historyLog() { return &m_history; }
    int historyBackupLimit() const { return m_historyBackupLimit; }
    void setHistoryBackupLimit(int limit) { m_historyBackupLimit = limit; }
    int historySaveMedia() const { return m_historySaveMedia; }
    void setHistorySaveMedia(int media) { m_historySaveMedia = media; }

    // The alarms on now.
    int activeAlarmCount() const;
    // Writes the persist record of the item in `row`.
    bool updateAlarmItemPersistData(int row, AlarmItem *item);

    static QString activatedText();
    static QString deactivatedText();

signals:
    void activeAlarmCountChange(int count);

private:
    void onAlarmTrigger(AlarmItem *item);
    void onAlarmUnTrigger(AlarmItem *item);
    void restorePersistData();
    void recordHistory(AlarmItem *item, const QString &information);
    void publishActiveCount();

    QList<AlarmItem *> m_items;
    AlarmHistory m_history;
    AlarmServiceFileFunctions m_persistFile;
    int m_historyBackupLimit = 4000;
    int m_historySaveMedia = NoMedia;
};

#endif // ALARMSERVICE_H
