#ifndef ALARMHISTORY_H
#define ALARMHISTORY_H

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include "clock.h"
#include "storagefault.h"

#include <climits>
#include <functional>

class AlarmItem;
class QDataStream;
class QFile;

#define ALARM_HISTORY_FILENAME "hmialarmhistory"
#define ALARM_HISTORY_INFO_FILENAME "hmialarmhistoryinfo"

// One alarm event: the alarm's id, when, and what happened ("Activated",
// "Deactivated"). A plain value.
class AlarmHistoryItem
{
public:
    AlarmHistoryItem() = default;
    // Stamped with the alarm clock's current time.
    AlarmHistoryItem(const int &alarmId, const QString &information);

    int alarmID() const { return m_alarmId; }
    // "yyyy.MM.dd - hh:mm:ss"
    QString dateTime() const;
    QDateTime rawDateTime() const { return m_dateTime; }
    QString information() const { return m_information; }

    friend QDataStream &operator<<(QDataStream &out, const AlarmHistoryItem &item);
    friend QDataStream &operator>>(QDataStream &in, AlarmHistoryItem &item);

private:
    int m_alarmId = 0;
    QDateTime m_dateTime;
    QString m_information;
};

// The record of alarm events, newest first, kept in two files of the
// compile folder so that it survives restarts:
//
//   "hmialarmhistory"      the records, oldest first, as a Qt 4.8 data
//                          stream writes them: id (int32), QDateTime, QString
//   "hmialarmhistoryinfo"  12 bytes, little-endian int32s: version, record
//                          count, records added since the last backup
//
// An event appends one record, pushed to the storage, and rewrites the 12
// bytes; during a storm the records of one second go in one append and
// one push (an event after a quiet second is written at once), so that a
// power cut loses at most the events of the last second; a removal writes a new record file and renames it over the old
// one, so that a power cut leaves the old history or the new one, never
// none. The records the file holds are the history: an info that counts
// otherwise is reported and rewritten. The owner trims it
// (clearFirstHalf) and backs it up (needBackup) before adding. Exports are
// text files on USB storage, an SD card or the local backup folder, each
// written whole under a new name and renamed when complete; progress and
// failures go to the message center.
//
// A record the storage refuses (full, read-only, gone) stays in the list
// and is written with the next record, or when the history goes, in the
// order taken; the fault is told once as it starts and once when the
// records are written. GUI thread only.
class AlarmHistory : public QObject
{
    Q_OBJECT

public:
    // Storage media of the exports.
    enum Media { UsbMedia = 0, SdMedia = 1, LocalMedia = 2 };
    static constexpr int KeptWhenTrimmed = 2000;
    // After a write, the records of the next this many milliseconds wait
    // and are written together.
    static constexpr int WriteHoldOffMs = 1000;

    explicit AlarmHistory(QObject *parent = nullptr);
    // Writes what the file still lacks.
    ~AlarmHistory() override;

    // Sets the file paths and loads the files, making them when missing.
    void initRuntime();

    QList<AlarmHistoryItem> items() const { return m_items; }
    // Records of the list the file does not hold yet (the storage refused them).
    int unwrittenCount() const { return m_unwritten; }
    // Writes the records the file lacks; true when it holds the list.
    bool writePending();
    const StorageFault &storageFault() const { return m_fault; }
    QString historyFilePath() const { return m_historyPath; }
    QString infoFilePath() const { return m_infoPath; }

    void addItem(const AlarmItem *item, const QString &information);
    // By position in the newest-first list; the files are rewritten in any case.
    void deleteItem(int index);
    // Keeps the newest 2000 records when there are more.
    void clearFirstHalf();
    void clear();

    int recordLimit() const { return m_recordLimit; }
    void setRecordLimit(int limit);
    int backupLimit() const { return m_backupLimit; }
    void setBackupLimit(int limit) { m_backupLimit = limit; }
    int backupCount() const { return m_backupCount; }
    void setBackupCount(int count);
    // The count of records since the last backup stays within 0 and INT_MAX.
    void addBackupCount() { setBackupCount(m_backupCount < INT_MAX ? m_backupCount + 1 : m_backupCount); }
    void subBackupCount() { setBackupCount(m_backupCount > 0 ? m_backupCount - 1 : 0); }
    bool needBackup() const;

    // The alarm items the record texts name: the alarm with an id, or null.
    void setAlarmLookup(std::function<const AlarmItem *(int alarmId)> lookup) { m_alarmLookup = std::move(lookup); }
    QString alarmName(const AlarmHistoryItem &record) const;
    QString alarmDesc(const AlarmHistoryItem &record) const;
    // The alarm's count as it is now.
    int triggerCount(const AlarmHistoryItem &record) const;

    // "alarm" in the application folder, made when missing; empty when it
    // cannot be made.
    void backupLocalPath(QString &path) const;
    // The export folder of a storage medium; empty for none, and for a
    // stick or card that refuses the folder, whose path goes to `unmade`.
    QString exportPath(int media, QString *unmade = nullptr) const;
    // Where USB sticks and SD cards keep exports; the storage watcher's by default.
    void setStorageFolders(std::function<QString(int media)> folders) { m_storageFolders = std::move(folders); }
    // "history_yy_MM_dd_hh_mm_ss.txt" at the current time.
    static QString getLogFileName();

    bool exportNewstDataToFile(int count, const QString &file);
    bool exportDataToFile(const QString &file);
    // A backup of the newest `count` records into a new file in `folder`,
    // or in the folder of `media` when `folder` is empty.
    bool exportNewstHistoryData(int count, const QString &folder, int media);
    bool exportbackupLimitHistoryData(const QString &folder, int media);
    // An export of every record, likewise.
    bool exportHistoryData(const QString &folder, int media);

signals:
    void dataChanged(int index);
    void dataclear();

private:
    struct Info
    {
        qint32 version = 0;
        qint32 recordCount = 0;
        qint32 backupCount = 0;
    };

    void loadRecords();
    bool writeInfo();
    // Writes every record into a new record file, then the info.
    bool rewriteFiles();
    // Rewrites the record file from the list, now or at the next chance.
    void writeAll();
    bool appendUnwritten();
    // The records held back during the hold-off, written as it ends.
    void writeHeldRecords();
    void storageFailed(const QString &reason, int error);
    bool writeText(int count, const QString &file);
    bool exportInto(const QString &folder, int media, const QString &startText, const QString &doneText,
                    const std::function<bool(const QString &file)> &write);
    bool isRecord(const AlarmHistoryItem &record) const;
    void setAsideUnreadableEnd(QFile &file, qint64 end);
    void report(const QString &text);
    const AlarmItem *alarmAt(int alarmId) const;

    int m_recordLimit = 4000;
    QList<AlarmHistoryItem> m_items;
    QString m_historyPath;
    QString m_infoPath;
    Info m_info;
    int m_backupLimit = 0;
    int m_backupCount = 0;
    std::function<const AlarmItem *(int)> m_alarmLookup;
    std::function<QString(int)> m_storageFolders;
    // The newest records of the list that the file lacks, and whether the
    // file holds records the list no longer has (a rewrite that failed).
    int m_unwritten = 0;
    bool m_rewriteDue = false;
    ClockTimer m_writeHoldOff;
    StorageFault m_fault;
};

#endif // ALARMHISTORY_H
