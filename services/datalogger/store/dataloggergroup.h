#ifndef DATALOGGERGROUP_H
#define DATALOGGERGROUP_H

#include "communicatorcommand.h"
#include "dataloggerringfile.h"
#include "i18nstring.h"
#include "storagefault.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <limits>

class CommunicatorInterface;
class KDataStream;
class QFile;
class QIODevice;
class QTextStream;

// The group-wide decimal places of older projects, kept only to convert them.
struct DataLoggerExportFormat
{
    bool useDecimalPlaces = false;
    int decimalPlaces = 0;
};

KDataStream &operator<<(KDataStream &stream, const DataLoggerExportFormat &format);
KDataStream &operator>>(KDataStream &stream, DataLoggerExportFormat &format);

// The backup settings of a group in one piece.
struct DataLoggerBackupInfo
{
    bool backupEnabled = false;
    bool backupByTime = true;
    QTime backupTime;
    int backupCount = 0;
    int backupDestination = 0;
    QString backupFileName;
    bool backupFilePerDay = false;
    DataLoggerExportFormat exportFormat;
    bool useBackupFileNameTag = false;
    int backupFileNameTagID = -1;
};

// The head of a group's ring file: its first 12 bytes.
struct DataLoggerRingHead
{
    qint32 reserved = 0;
    qint32 tailSlot = 0;
    qint32 recordsInFile = 0;

    static constexpr int Size = 12;
    QByteArray toBytes() const;
    static DataLoggerRingHead fromBytes(const QByteArray &bytes);
};

// One named set of tag values, its elements, recorded together as one
// record every time the group is triggered. The group holds what the
// project sets (streamed with the project), prepares what recording needs
// when the runtime starts, and keeps its records: each new record in its
// slot of the group's FRAM area, full areas moved in one batch into the
// group's ring file "datalogger/<safe name>_<id>" (100-byte head, then
// maxRecords slots, the oldest overwritten first).
//
// Settings are set while the project loads and only read afterwards. The
// record operations are safe from the trigger threads, the worker pool and
// the GUI thread: FRAM slots are guarded by the group's FRAM lock, the ring
// file and its head by the file lock, so a reader never sees a batch or a
// head that a move has only partly written. The ring file stays open
// between uses; backups of the group run one after the other, each from
// where the last one ended.
class DataLoggerGroup : public QObject
{
    Q_OBJECT

public:
    static constexpr int RingHeadSize = 100;
    // The finest tick of the trigger's timer (high-precision intervals).
    static constexpr int TimerTickMs = 10;

    // The next constructed group takes max_serial + 1 as its id.
    static int max_serial;
    // Recorded in place of an element value that cannot be had.
    static qint32 default_value;

    explicit DataLoggerGroup(QObject *parent = nullptr);
    DataLoggerGroup(const DataLoggerGroup &other);
    DataLoggerGroup &operator=(const DataLoggerGroup &other);
    // Pushes the held records to the storage.
    ~DataLoggerGroup() override;
    // Copies the settings, nothing of the runtime data.
    void copy(const DataLoggerGroup &other);

    // Settings.
    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    QString logName() const { return m_logName; }
    void setLogName(const QString &name) { m_logName = name; }
    int maxRecords() const { return m_maxRecords; }
    // In the panel runtime the ring only grows; the editor sets any size.
    void setMaxRecords(int n);
    int logFullNotifyTagID() const { return m_logFullNotifyTagID; }
    void setLogFullNotifyTagID(int tagId) { m_logFullNotifyTagID = tagId; }
    bool sendNotifyNStopWhenLogFull() const { return m_sendNotifyNStopWhenLogFull; }
    void setSendNotifyNStopWhenLogFull(bool on) { m_sendNotifyNStopWhenLogFull = on; }
    DataLoggerBackupInfo getBackupInfo() const;
    void setBackupInfo(const DataLoggerBackupInfo &info);
    int backupFileNameTagID() const { return m_useBackupFileNameTag ? m_backupFileNameTagID : -1; }
    void setBackupFileNameTagID(int tagId) { m_backupFileNameTagID = tagId; }
    QString localBackupFolder() const { return m_localBackupFolder; }
    void setLocalBackupFolder(const QString &folder) { m_localBackupFolder = folder; }
    DataLoggerExportFormat exportFormat() const { return m_exportFormat; }
    bool isBackupByTime() const { return m_backupEnabled && m_backupByTime; }
    bool isSendNotifyNStopWhenLogFull() const { return m_sendNotifyNStopWhenLogFull && !m_logFullNoticeSent; }
    bool isHighPrecisionTimer() const { return m_timerReactiveLimit < 300; }
    void convertGlobalDecimalPlacesToGroup(const DataLoggerExportFormat &format);
    void resetOldDecimalPlacesSetting() { m_exportFormat = DataLoggerExportFormat(); }

    // Elements.
    void addElements(const I18nString &name, int tagID);
    void removeElements(int i);
    void clear();
    int elementCount() const { return m_elementNames.size(); }
    QList<I18nString> getElementI18nNames() const { return m_elementNames; }
    QString getElementName(int i, int language) const;
    QStringList getElementNames(int language) const;
    bool setElementI18nName(int i, const I18nString &name);
    bool setElementName(int i, const QString &text, int language);
    int getElementTagID(int i) const;
    bool setElementTagID(int i, int tagID);
    int getDecimalPlace(int i) const;
    bool setDecimalPlace(int i, int places);
    int getLogCommandLinkID(int i) const;
    QList<CommunicatorCommand> elementCommands() const { return m_elementCommands; }

    // Runtime preparation: each element's link and command from the tag
    // system, then the rest as below.
    void initRuntimeData(const QMap<int, CommunicatorInterface *> &links);
    // The same with the elements' links and commands given.
    void initRuntimeData(const QMap<int, CommunicatorInterface *> &links, const QList<int> &linkIds,
                         const QList<CommunicatorCommand> &commands);
    int recordSize() const { return m_recordSize; }
    int timerReactiveLimit() const { return m_timerReactiveLimit; }
    void setTimerReactiveLimit(int ms) { m_timerReactiveLimit = ms; }
    // Where the backups stand: the time of the last record a backup read
    // (to the millisecond), and how many of the records of that very time
    // it wrote or found written; the next backup starts after them. Records
    // share a time when taken within one millisecond, or by a clock that
    // counts whole seconds.
    QDateTime lastBackupTime() const { return m_lastBackupTime; }
    int recordsBackedUpAtLastTime() const { return m_backedUpAtLastTime; }
    // No record of `time` itself counts as backed up unless told.
    void setLastBackupTime(const QDateTime &time, int recordsBackedUpAtTime = 0)
    {
        m_lastBackupTime = time;
        m_backedUpAtLastTime = recordsBackedUpAtTime;
    }

    // Decoding of records.
    QByteArray getElementData(const QByteArray &record, int i) const;
    QVector<int> getElementData(const QByteArray &record) const;
    QVector<QVariant> getElementVariantData(const QByteArray &record) const;
    QString floatingOutputString(float value, int i) const;
    QString floatingOutputString(QString digits, int i) const;
    QString floatingOutputString(int value, int i) const;

    // FRAM area (placed by the logger's FRAM region).
    void setFramArea(int start, int size);
    int framAreaStart() const { return m_framStart; }
    int framAreaSize() const { return m_framSize; }
    // Slots of the FRAM area; 0 when the group writes straight to its file.
    int framSlots() const;

    // Record storage.
    int recordsTotalSize() const;
    bool wrtieToFRAM(int address, const QByteArray &data);
    bool readFromFRAM(int address, QByteArray &out, int size);
    QByteArray getRecordInFRAM(int &k);
    int getFRAMDataTime_t(int k);
    bool snapFRAM();
    bool readFromSnapFRAM(int offset, QByteArray &out, int size) const;
    QByteArray getRecordInSnapFRAM(int k) const;

    // Take a record into FRAM slot `slot`; false (nothing written) when
    // none can be taken. A slot outside the FRAM area is refused.
    bool trigger(int slot, QByteArray &record);
    bool triggerByTag(int slot, QByteArray &record);
    void runLogFullProcess();
    bool logFullNoticeSent() const { return m_logFullNoticeSent; }
    // A sample that cannot be kept (the FRAM area is full and cannot be
    // moved): counted as left out when it is due, for the storage fault
    // that keeps it from being stored.
    void leaveSampleOut(bool byTag);
    // What the group tells of a storage (FRAM or its log file's folder)
    // that refuses its records.
    const StorageFault &storageFault() const { return m_storageFault; }
    // What the group tells of a storage that refuses its backups: once
    // while it refuses, with the backups it could not write when one goes
    // through again (their records stay in the log for that one).
    const StorageFault &backupFault() const { return m_backupFault; }

    // Ring file.
    static QString dataloggerFilePath();
    QString safeLogName();
    QString fileName();
    bool isLogFileExist();
    int logFileSize() const;
    DataLoggerRingHead ringHead() const;
    void tailAddCount(int k);
    void logFileRecordsCountAdd(int k);
    int tailFileOffset() const;
    int recordFileOffset(int i) const;
    // Once `maxRecords` is final (the service raises it to what the FRAM
    // area holds): a ring file made for another size is laid out anew,
    // its newest records kept in order from slot 0, so that moves go on
    // after its newest record.
    void fitRingToMaxRecords();
    // Moves `count` records from the FRAM area into the ring file. True only
    // when the batch and the new head are stored; on failure the ring head
    // stays and the caller keeps the records in FRAM.
    bool FRAM2File(int count);
    // The same in two steps, so that the service counts the batch in the
    // ring and out of FRAM at one moment for its readers: the batch and the
    // file's head are written, the head readers see changes at commitMove.
    bool stageMove(int count);
    void commitMove();
    // The same for an area found full at start or after a failed move: when
    // the ring file already ends with these records (power lost after the
    // file's head was written, before the FRAM counter was), true at once.
    bool moveFramAgain(int count);
    // Appends `count` records (`batch`, whole records) to the ring file, as
    // a move does: the records, then the head, each pushed to the storage.
    bool appendToLogFile(const QByteArray &batch, int count);
    // A group without FRAM area writes each record into its ring file at
    // once, but pushes the records and the head to the storage only when
    // HeldRecordsMs have passed since the last push, or HeldRecordsBytes
    // wait and a second has: a flash page is then written once for many
    // records, and a file is pushed at most once a second. A power cut
    // loses at most the records held: those of the last HeldRecordsMs.
    static constexpr int HeldRecordsMs = 10000;
    static constexpr int HeldRecordsBytes = 16384;
    static constexpr int LeastPushIntervalMs = 1000;
    // Pushes the held records and the head when due, or at once with
    // `now`; true when nothing is held any more.
    bool syncHeldRecords(bool now);
    // What readers find in the ring: a staged batch that wrapped round has
    // written over the oldest records before commitMove counts it, so those
    // are gone already. Record `i` is the i-th oldest of them.
    int readableRecords() const;
    QByteArray getRecordInLogFile(int i);
    // Every readable record of the ring file, oldest first, read at one
    // moment; false when the file exists but cannot be read.
    bool readRingRecords(QList<QByteArray> &records);
    QByteArray getRecordInBuff(int i, QIODevice &device) const;
    int getLogFileTime_t(int i);
    int getLogFileStartTime_t();
    int getLogFileEndTime_t();
    void clearLogCountInFile();

    // Backup into text files (one line per record, " , " after each field).
    // runBackup appends what was recorded since the last backup: the ring
    // file's records, then the first `framCount` FRAM slots. False, with a
    // message, when the backup is off, has no folder or was not stored.
    bool runBackup(int framCount, bool manual);
    bool needBackup(int count) const;
    // The backup folder; empty when there is none, and for a card or stick
    // that refuses it, whose path goes to `unmade`.
    QString backupPath(QString *unmade = nullptr) const;
    void backupLocalPath(QString &out) const;
    QString backupFileFullName();
    QString manualBackupFileFullName();
    // The file name held by the backup-name tag: its file-name part only;
    // "cr_error" for a name that is empty or would leave the folder.
    QString tagBackupFileName() const;
    void exportDateTime(const QDateTime &time, QTextStream &out) const;
    void exportElementData(int i, const QByteArray &record, QTextStream &out) const;
    QString exportHead() const { return QString(); }

signals:
    void showMessage(const QString &title, const QString &text, bool showInstant);

private:
    friend KDataStream &operator<<(KDataStream &stream, const DataLoggerGroup &group);
    friend KDataStream &operator>>(KDataStream &stream, DataLoggerGroup &group);

    static bool isRuntime();
    int elementOffset(int i) const;
    bool appendRecordClock(QByteArray &record) const;
    bool isSampleDue();
    void ringWriteFailed(const char *text, int error);
    // Why element i has no measurement for this sample, with whether the
    // reason is known (not merely "not read yet"); empty when it has one.
    QString missingMeasurement(int i, bool &known) const;
    // Whether element i has a measurement for this sample (else it is
    // recorded as the substitute value). Tells once when the element stops
    // being measured and once when it is measured again.
    bool elementMeasured(int i);
    static void appendValue(QByteArray &record, QByteArray value, int size);
    bool writeRecord(int slot, const QByteArray &record);
    // The batch in the ring, then the head, pushed to the storage when
    // `sync` (the head readers see changes at commitMove); otherwise the
    // batch is held (syncHeldRecords) and counted at once.
    bool stageInLogFile(const QByteArray &records, int count, bool sync);
    QFile *openForMove(bool &existed);
    bool writeBatch(QFile &file, bool existed, const QByteArray &batch, int count, bool sync = true);
    bool syncHeld(QFile &file);
    bool isPushDue() const;
    bool writeRingHead(QFile &file, const DataLoggerRingHead &head);
    void loadRingHead();
    DataLoggerRingHead headFromSlots(QFile &file, int fileSlots, int &lost) const;
    DataLoggerRingHead recoverZeroedHead(QFile &file, int fileSlots);
    bool relayRing(QFile &file, const DataLoggerRingHead &head, int fileSlots);
    void report(const char *text);
    QString backupFileIn(const QString &name) const;
    QString titleLine() const;
    bool writeBackupLines(QTextStream &out, int framCount, bool manual);
    DataLoggerRingFile &ringFile();
    struct BackupMark;
    QList<QByteArray> ringRecordsForBackup(qint64 threshold, BackupMark &skipped);
    void markBackupEnd(const QList<QByteArray> &ringRecords, const BackupMark &skipped, qint64 last);
    void forgetBackupMark() { ++m_ringLayout; }
    void markBackupStart();

    // Settings.
    int m_id = 0;
    QString m_logName;
    int m_maxRecords = 0;
    QList<I18nString> m_elementNames;
    QList<int> m_elementTagIDs;
    QList<int> m_decimalPlaces;
    int m_logFullNotifyTagID = -1;
    bool m_sendNotifyNStopWhenLogFull = false;
    bool m_backupEnabled = false;
    bool m_backupByTime = true;
    QTime m_backupTime = QTime(0, 0);
    int m_backupCount = 0;
    bool m_backupFilePerDay = false;
    DataLoggerExportFormat m_exportFormat;
    int m_backupDestination = 0;
    QString m_backupFileName;
    bool m_useBackupFileNameTag = false;
    int m_backupFileNameTagID = -1;
    QString m_localBackupFolder;

    // Runtime data.
    QMap<int, CommunicatorInterface *> m_links;
    QList<int> m_elementLinkIDs;
    QList<CommunicatorCommand> m_elementCommands;
    bool m_logFullNoticeSent = false;
    int m_logFullNotifyLinkID = -1;
    CommunicatorCommand m_logFullNotifyCommand;
    qint64 m_lastTriggerTime = 0;
    // Per element: whether it was measured at its last sample, whether its
    // loss of measurement was told, and the samples given the substitute
    // value since.
    struct ElementTruth
    {
        bool measuredOnce = false;
        bool lossTold = false;
        int substituted = 0;
    };
    QVector<ElementTruth> m_elementTruth;
    int m_framStart = 0;
    int m_framSize = 0;
    DataLoggerRingHead m_ringHead;
    // A move written to the file and not yet committed.
    DataLoggerRingHead m_stagedHead;
    int m_stagedCount = 0;
    // The oldest counted slots a staged batch writes over, until it is
    // committed (they stay gone after a failed write: it may have reached
    // them).
    int m_overwritten = 0;
    int m_recordSize = 0;
    int m_timerReactiveLimit = 300;
    QDateTime m_lastBackupTime;
    int m_backedUpAtLastTime = 0;
    QString m_safeName;
    QByteArray m_framSnapshot;
    QMutex m_framLock;
    mutable QMutex m_fileLock;
    QMutex m_backupLock;
    DataLoggerRingFile m_ringFile;
    StorageFault m_storageFault{tr("Datalog"), QString(), tr("sample(s)")};
    StorageFault m_backupFault{tr("Datalog"), QString(), tr("backup(s)")};
    // The text of the last failure the fault that lasts has told.
    QString m_ringFailureTold;
    int m_ringFileId = -1;
    // Records moved into the ring since its head was loaded, laid out anew
    // or cleared: the ring holds numbers m_recordsMoved - recordsInFile on.
    qint64 m_recordsMoved = 0;
    // Bytes written into the ring and not yet pushed to the storage, and
    // when (monotonic) the ring was last pushed.
    int m_heldBytes = 0;
    qint64 m_lastSyncMs = std::numeric_limits<qint64>::min() / 2;
    // Where the last backup left the ring: every record numbered below
    // `next` that is still in the ring has a time (in milliseconds) of at
    // most `newest`. It holds while the ring keeps the layout of `layout`.
    struct BackupMark
    {
        qint64 next = -1;
        qint64 newest = 0;
        quint64 layout = 0;
    };
    quint64 m_ringLayout = 1;
    BackupMark m_backupMark;
    // What the next backup says it left out: samples due that were not
    // stored, and records the ring overwrote before a backup had them.
    QAtomicInt m_leftOutSinceBackup;
    int m_overwrittenUnbacked = 0;
};

KDataStream &operator<<(KDataStream &stream, const DataLoggerGroup &group);
KDataStream &operator>>(KDataStream &stream, DataLoggerGroup &group);

// Bytes for diagnostics: "[ 0a ff ]".
QString DDumpByteArray(const QByteArray &bytes);

#endif // DATALOGGERGROUP_H
