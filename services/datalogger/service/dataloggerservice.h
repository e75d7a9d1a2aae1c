#ifndef DATALOGGERSERVICE_H
#define DATALOGGERSERVICE_H

#include "abstractdataloggerservice.h"
#include "communicatorcommand.h"
#include "dataloggerframregion.h"
#include "ftpsupportinterface.h"
#include "jobthread.h"
#include "kactionprocessor.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QTime>

#include <memory>

class CommunicatorInterface;
class DataLoggerGroup;
class KDataStream;

// The run-time owner of the project's data-logger groups, in project
// order (a group's position is its index everywhere). It reads them from
// the compiled project, lays out their FRAM areas and restores their
// counters at start, records a sample each time a group is triggered,
// moves full FRAM areas into the ring files and runs backups on a worker
// thread of its own, in order, clears logs, and answers the record
// queries. It is also the action processor "Datalogger".
//
// trigger, clearLog, backup and manualBackup may come from the recording
// threads; the FRAM head is guarded by one lock. A full area is handed to
// the worker thread and counted in FRAM until its move has succeeded; the
// group's next record waits for that move, so a record never lands in a
// slot that is still to be moved and a failed move is tried again.
class DataLoggerService : public AbstractDataLoggerService, public FtpSupportInterface, public KActionProcessor
{
    Q_OBJECT
    Q_INTERFACES(FtpSupportInterface)

public:
    explicit DataLoggerService(QObject *parent = nullptr);
    ~DataLoggerService() override;

    // Registry and stream.
    void addLogGroug(const DataLoggerGroup &group);
    bool deleteGroup(int group);
    bool changeLogGroup(int group, const DataLoggerGroup &settings);
    int groupIDBy(const QString &name) const;
    DataLoggerGroup *getGroup(int group) const;
    int groupCount() override { return m_groups.size(); }
    void clear();
    bool isIndexValid(int group) const { return group >= 0 && group < m_groups.size(); }
    bool isGroupExist(int group) const { return isIndexValid(group); }
    QList<DataLoggerGroup *> groups() const;

    // Per-group accessors; an invalid index gives the empty result.
    QString groupName(int group) override;
    void setGroupLogName(int group, const QString &name);
    int groupMaxRecords(int group) override;
    void setGroupMaxRecords(int group, int records);
    int groupRecordsSize(int group) override;
    int getElementCount(int group) override;
    QList<QString> getLogElementNames(int group, int language) override;
    QVector<int> getElementData(int group, const QByteArray &record) override;
    QByteArray getElementData(int group, const QByteArray &record, int element);
    QVector<QVariant> getElementVariantData(int group, const QByteArray &record);
    QString floatingOutputString(int group, int value, int element);
    QString floatingOutputString(int group, float value, int element);
    bool isElementAsciiType(int group, int element);
    int getElementTagID(int group, int element);
    QList<int> getGroupElementTags(int group);
    QList<CommunicatorCommand> getGroupLogCommands(int group);
    QList<int> getLogCommandLinkIDs(int group);
    bool isHighPrecisionTimer(int group) override;
    bool isBackupByTime(int group);
    QTime backupTime(int group);
    void setTimerReactiveLimit(int group, int value);
    QList<I18nString> getAllElementsI18nNames() override;
    QList<int> getAllElementTags();
    void setI18nString(int id, int language, QString &text) override;

    // Runtime. The data-logger trigger records, backs up and clears
    // through the four virtual operations.
    void initRuntimeData(const QMap<int, CommunicatorInterface *> &links);
    virtual bool trigger(int group, bool byTag);
    void FRAM2File(int group, int count);
    // Pushes the records that groups without FRAM area hold, where due;
    // the trigger's timer asks at every tick.
    void syncHeldRecords();
    virtual void backup(int group);
    virtual void manualBackup(int group);
    virtual void clearLog(int group);
    QString getExportPath() override;
    // Starts the worker thread of the moves and backups, which a job
    // started otherwise; a refused start is told with its cause, given in
    // `cause`. Started before the links take their threads, so that a
    // machine short of threads leaves out links, not records.
    bool startWorker(QString *cause = nullptr);
    // Waits for the moves and backups handed to the worker thread.
    void waitForWork();
    // What the operator is told when a thread of the data logger cannot
    // start: "the data logger cannot keep its records: cannot start its
    // `thread` thread: cause".
    static QString recordsCannotBeKept(const QString &thread, const QString &cause);

    // The logger's FRAM region (head, counters, placement, dump).
    DataLoggerFramRegion &framRegion() { return m_region; }
    int numLogRecordsInFRAM(int group) const;
    int numLogRecordsBeTriggered(int group) const;
    int maxLogCountInFRAM() const;
    bool exportFRAM() { return m_region.exportFRAM(); }
    void initFramInternalMemoryFile() { m_region.initFramInternalMemoryFile(); }

    // Record queries: a group's log is its ring file's records (global
    // indexes 0 to F-1) followed by its FRAM records.
    int numLogRecordsInBufferFile(int group);
    int numLogRecords(int group) override;
    int globalRecordIndexToFRAMIndex(int group, int index);
    QByteArray getRecordDataByIndex(int group, int index) override;
    bool getAllLog(int group, QList<QByteArray> &records) override;
    bool getDataAfterTime(int group, const QDateTime &from, int &count, QList<QByteArray> &records) override;
    int getNextIndexAfterTime(int group, const QDateTime &time);
    int foundNextIndexAfterTime(int group, int index, int step, const QDateTime &time);
    QDateTime getFirstLogTime(int group) override;
    QDateTime getLastLogTime(int group) override;
    int getRecordsTime(const QByteArray &record) override;
    int getRecordsMilliSecond(const QByteArray &record) override;

    // Action processor.
    void setSupportedKActionList() override;
    void process(QString action, QMap<QString, QVariant> parameters, QString argument) override;
    QString kActionProcessorName() override;
    QString kActionProcessorDescription() override;

private:
    friend KDataStream &operator<<(KDataStream &stream, const DataLoggerService &service);
    friend KDataStream &operator>>(KDataStream &stream, DataLoggerService &service);

    template<typename Job>
    QFuture<bool> runOnWorker(DataLoggerGroup *group, const QString &what, const char *jobName, Job job);
    void startMove(int group, int count);
    void waitForMove(int group, QMutexLocker &locker);
    bool moveFullArea(int group);
    void startBackup(int group, bool manual);
    // Records in the ring file and in FRAM, read at one moment.
    struct LogCounts
    {
        int inFile = 0;
        int inFram = 0;
    };
    LogCounts logCounts(int group) const;
    LogCounts countsHeld(int group) const;

    QList<DataLoggerGroup *> m_groups;
    DataLoggerFramRegion m_region;
    QHash<int, qint64> m_lastBackupStart;
    QHash<int, QFuture<bool>> m_moves;
    QList<QFuture<bool>> m_backups;
    mutable QMutex m_headLock;
    QMutex m_backupLock;
    // Last: it ends, running what it was handed, before the rest goes.
    JobThread m_worker;
};

KDataStream &operator<<(KDataStream &stream, const DataLoggerService &service);
KDataStream &operator>>(KDataStream &stream, DataLoggerService &service);

#endif // DATALOGGERSERVICE_H
