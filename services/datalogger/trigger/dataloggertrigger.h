#ifndef DATALOGGERTRIGGER_H
#define DATALOGGERTRIGGER_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "dailymoment.h"
#include "dataloggertriggeritem.h"
#include "dataloggertriggertimerthread.h"
#include "dataloggervaluebuffer.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

class CommunicatorInterface;
class DataLoggerService;
class DataLoggerTriggerLinkObserver;
class KDataStream;

// What makes the data-logger groups record, and the run time of it. The
// table of settings per group index (DataLoggerTriggerItem) travels in the
// compiled project; initRumtime turns it into action:
//
// - it observes every tag the settings name and every value the groups
//   log, on every link that carries one, and keeps the latest value of each
//   in the value buffer, by link and command key, where groups recording
//   from the buffer take their values;
// - on a bit going on it records (trigger tag), backs up (backup tag) or
//   clears (clear tag) its groups; the active bit enables a group's
//   triggering; a change of a logged value records a group that asks for
//   it; the interval tag moves a group to a new interval in seconds;
// - its timer thread records the groups of each interval on the grid of
//   whole seconds on which the interval began, and backs up the groups
//   whose daily backup time ("HHmm") has come, in its first second.
//
// An interval of zero or less is off. Notifications come in the thread
// that delivers link values; the ticks in the timer thread. The interval
// tables are guarded by one mutex, the buffer by another; the groups'
// `active` flags are atomic.
class DataLoggerTrigger : public QObject, public ConnectObserverInterface, public DataLoggerValueBuffer
{
    Q_OBJECT

public:
    // The least spacing of two records of a group, with and without a
    // high-precision interval; a group takes none within it of its set-up.
    static constexpr int LeastRecordSpacingMs = 300;
    static constexpr int HighPrecisionRecordSpacingMs = 10;

    explicit DataLoggerTrigger(QObject *parent = nullptr);
    // Takes the settings and commands of `other` (see copy); its run time is
    // its own and not started.
    DataLoggerTrigger(const DataLoggerTrigger &other);
    DataLoggerTrigger &operator=(const DataLoggerTrigger &other);
    // Stops the timer thread and leaves the links.
    ~DataLoggerTrigger() override;
    // The settings, the two command lists and the service; no run-time table.
    void copy(const DataLoggerTrigger &other);

    // Settings of group `g`. The setters and the non-const getters create
    // the group's entry with the defaults when it has none.
    void setTriggerByTag(int g, bool on) { entry(g).triggerByTag = on; }
    void setTriggerTag(int g, int tag) { entry(g).triggerTagID = tag; }
    void setTriggerInterval(int g, int ms) { entry(g).triggerInterval = ms; }
    void setEnableClearTag(int g, bool on) { entry(g).enableClearTag = on; }
    void setClearTagID(int g, int tag) { entry(g).clearTagID = tag; }
    void setEnableBackupTag(int g, bool on) { entry(g).enableBackupTag = on; }
    void setBackupTagID(int g, int tag) { entry(g).backupTagID = tag; }
    void setUseActiveBit(int g, bool on) { entry(g).useActiveBit = on; }
    void setActiveTag(int g, int tag) { entry(g).activeTag = tag; }
    void setUseIntervalTag(int g, bool on) { entry(g).useIntervalTag = on; }
    void setIntervalTag(int g, int tag) { entry(g).intervalTag = tag; }
    void setHighPrecisionInterval(int g, int ms) { entry(g).highPrecisionInterval = ms; }
    void setUseHighPrecisionInterval(int g, bool on) { entry(g).useHighPrecisionInterval = on; }
    void setTriggerWhenChanged(int g, bool on) { entry(g).triggerWhenChanged = on; }
    void setUseInterval(int g, bool on) { entry(g).useInterval = on; }
    bool getTriggerByTag(int g) { return entry(g).triggerByTag; }
    int getTriggerTag(int g) { return entry(g).triggerTagID; }
    int getTriggerInterval(int g) { return entry(g).triggerInterval; }
    bool getEnableClearTag(int g) { return entry(g).enableClearTag; }
    int getClearTagID(int g) { return entry(g).clearTagID; }
    bool getEnableBackupTag(int g) { return entry(g).enableBackupTag; }
    int getBackupTagID(int g) { return entry(g).backupTagID; }
    int getHighPrecisionInterval(int g) { return entry(g).highPrecisionInterval; }
    bool getUseHighPrecisionInterval(int g) { return entry(g).useHighPrecisionInterval; }
    bool isTriggerWhenChanged(int g) { return entry(g).triggerWhenChanged; }
    bool isUseInterval(int g) { return entry(g).useInterval; }
    // These answer the defaults for a group without entry and add none.
    bool useActiveBit(int g) const { return item(g).useActiveBit; }
    int getActiveTag(int g) const { return item(g).activeTag; }
    bool useIntervalTag(int g) const { return item(g).useIntervalTag; }
    int getIntervalTag(int g) const { return item(g).intervalTag; }

    DataLoggerTriggerItem getTriggerItem(int g) const { return item(g); }
    void addDefaultTrigger(int g) { m_triggers.insert(g, DataLoggerTriggerItem()); }
    void deleteTrigger(int g) { m_triggers.remove(g); }
    bool isGroupIDexist(int g) const { return m_triggers.contains(g); }
    // The tag ids the settings use, group after group; an id above 0 only,
    // twice when two settings use it.
    QList<int> getAllTagIDs() const;
    // Whether group `g` may record now (false for a group without entry).
    bool isActive(int g) const;

    // Set-up, once: builds the run-time tables, attaches to the links
    // (link number -> link) and starts the timing. Registers the trigger as
    // the groups' value buffer.
    void initRumtime(DataLoggerService *service, const QMap<int, CommunicatorInterface *> &links);
    // initRumtime without starting the timing, for a host whose project
    // runs only once the rest of its start-up is done.
    void prepareRuntime(DataLoggerService *service, const QMap<int, CommunicatorInterface *> &links);
    // Starts the timer thread, whose ticks make no record before
    // startTiming(): a host takes it before the links take theirs, so that
    // a machine short of threads leaves out a link rather than the records.
    // False, told in the message center with the cause in `cause`, when
    // the system gives no thread for it.
    bool startTimerThread(QString *cause = nullptr);
    // Starts the timer thread where it does not run yet, every interval on
    // the grid of whole seconds from the present one, so that no record
    // falls before the start. False as startTimerThread(): then no record
    // is made.
    bool startTiming(QString *cause = nullptr);
    // Stops the timer thread and makes the records that fell due since its
    // last tick: a run ends with the whole seconds it lasted.
    void finishTiming();
    void setDataLoggerService(DataLoggerService *service) { m_service = service; }
    // The commands the trigger needs from one link: the settings' tags on
    // it, then the groups' logged values on it.
    QList<CommunicatorCommand> commandsAtLink(int link) const;
    // The number of the link that sent a notification; -1 for a stranger.
    int getLinkID(QObject *source) const;
    // The trigger's observer at a link, whose commands are those the link
    // polls for it; none for a link that carries none of them.
    QList<ConnectObserverInterface *> observersAtLink(int link) const;
    bool isLogCommandsHadKey(const QString &key) const { return m_logCommandKeys.contains(key); }
    int tickPeriod() const { return m_timerThread.tickPeriod(); }
    bool isTimerRunning() const { return m_timerThread.isRunning(); }
    // Ends the ticks for good and waits for the one running.
    void stopTimerThread();

    // ConnectObserverInterface: all the trigger's commands, tags first.
    void update(QObject *source, const QString &key, const QByteArray &value) override;
    void bitupdate(QObject *source, const QString &key, bool value) override;
    CommunicatorCommand *command() override;
    int numberOfCommunicateCommand() override { return m_tagCommands.size() + m_logCommands.size(); }
    bool testAddressHit(const QString &) override { return false; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return true; }
    CommunicatorCommand *commandAt(int index) override;

    // The value buffer: the latest bytes per link and command key.
    static QString linkStringKey(int link, const QString &key) { return QStringLiteral("%1-%2").arg(link).arg(key); }
    void writeToBuffer(int link, const QString &key, const QByteArray &value);
    void writeToBuffer(int link, const QString &key, bool value);
    bool doseBufferHaveData(int link, const QString &key) override;
    bool doseBufferHaveData(int link, const CommunicatorCommand &command) { return doseBufferHaveData(link, command.stringKey()); }
    QByteArray readFromBuffer(int link, const QString &key) override;
    QByteArray readFromBuffer(int link, const CommunicatorCommand &command) { return readFromBuffer(link, command.stringKey()); }
    // Whether the buffer holds exactly these bytes; only the notifying
    // thread, which alone writes the buffer, asks.
    bool isSameData(int link, const QString &key, const QByteArray &value);
    bool isSameBitData(int link, const QString &key, bool value);

    // Timing. Sets the interval's base time to the present whole second.
    void setPreTriggerTimeHash(int interval);
    // Moves the group to the interval `seconds` x 1000 ms; zero or less
    // changes nothing, more than fits in milliseconds is the longest interval.
    void changeGroupInterval(int group, int seconds);
    // The groups of each interval in use, and the base times.
    QHash<int, QSet<int>> intervalGroups() const;
    QHash<int, qint64> intervalBaseTimes() const;

public slots:
    // One tick of the timer thread.
    void timerTrigger();

private:
    friend KDataStream &operator<<(KDataStream &stream, const DataLoggerTrigger &trigger);
    friend KDataStream &operator>>(KDataStream &stream, DataLoggerTrigger &trigger);

    using GroupsByKey = QHash<QString, QSet<int>>;

    DataLoggerTriggerItem &entry(int g);
    const DataLoggerTriggerItem &item(int g) const;
    void buildGroupTables(int g, QList<CommunicatorCommand> &tagCommands);
    void registerTag(int tag, GroupsByKey &table, int g, QList<CommunicatorCommand> *tagCommands = nullptr);
    void addToInterval(int g, int interval);
    void attachToLinks(const QMap<int, CommunicatorInterface *> &links);
    // Whether a value of `key` from link `link` is a measurement: read while
    // its station answers. One delivered later (read before the station
    // fell silent) is not.
    bool isMeasured(int link, const QString &key) const;
    // Sets aside the values of `station` of `link`: read before its outage,
    // they are none of the device's once it answers again.
    void forgetStation(int link, int station);
    QList<int> activeGroups(const QSet<int> &groups) const;
    void recordFromBuffer(const QString &key);

    QMap<int, DataLoggerTriggerItem> m_triggers;
    QList<CommunicatorCommand> m_tagCommands;
    QMutex m_bufferMutex;
    QHash<QString, QByteArray> m_valueBuffer;
    QList<int> m_logCommandLinks;
    QList<CommunicatorCommand> m_logCommands;
    QSet<QString> m_logCommandKeys;
    DataLoggerService *m_service = nullptr;
    GroupsByKey m_triggerTagGroups;
    QHash<int, QSet<int>> m_intervalGroups;
    GroupsByKey m_backupTagGroups;
    GroupsByKey m_clearTagGroups;
    // The panel clock's time, for the daily backups.
    static QDateTime panelTime();
    // The groups backed up at each time of day.
    struct DailyBackup
    {
        DailyMoment moment;
        QSet<int> groups;
    };
    QList<DailyBackup> m_dailyBackups;
    GroupsByKey m_activeBitGroups;
    GroupsByKey m_intervalTagGroups;
    GroupsByKey m_changeTagGroups;
    QHash<int, qint64> m_intervalBaseTimes;
    // Whether the ticks record (startTiming()); under m_intervalMutex with
    // the base times and the daily backups.
    bool m_timing = false;
    mutable QMutex m_intervalMutex;
    QHash<QObject *, int> m_linkNumbers;
    // Link number -> the link and the commands the trigger observes there by key.
    QHash<int, CommunicatorInterface *> m_links;
    QHash<int, QHash<QString, CommunicatorCommand>> m_linkCommands;
    QList<QMetaObject::Connection> m_statusConnections;
    // Link number -> the trigger's observer there, owned.
    QMap<int, DataLoggerTriggerLinkObserver *> m_linkObservers;
    // Last: it stops first, while the tables it reads still exist.
    DataloggerTriggerTimerThread m_timerThread;
};

// The settings table, entry by entry; nothing of the run time.
KDataStream &operator<<(KDataStream &stream, const DataLoggerTrigger &trigger);
KDataStream &operator>>(KDataStream &stream, DataLoggerTrigger &trigger);

#endif // DATALOGGERTRIGGER_H
