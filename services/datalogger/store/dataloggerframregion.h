#ifndef DATALOGGERFRAMREGION_H
#define DATALOGGERFRAMREGION_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <array>

class DataLoggerGroup;

// The data logger's region of the FRAM: a 152-byte head at byte 4396 (a
// reserved word, the signature "velka_gold9", the group count, the records
// each group may keep in FRAM, and per group index 0-15 the records now in
// FRAM and the records since the last backup), and from byte 4696 one
// record area per group, 3300 bytes for all of them.
//
// At start the head is validated against the project and rebuilt when it
// does not fit, then every group gets its area. Groups from index 16 on,
// and every group when the records do not fit the region at all, get no
// area: their records go straight to their ring files.
//
// Counter operations change the image only; updateFRAMLogHead() stores it.
// Not locked: the service serialises its users.
class DataLoggerFramRegion : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 HeadAddress = 4396;
    static constexpr int HeadSize = 152;
    static constexpr quint32 AreaAddress = 4696;
    static constexpr int Capacity = 3300;
    static constexpr int CounterSlots = 16;

    explicit DataLoggerFramRegion(QObject *parent = nullptr);

    bool readFRAMHead();
    bool updateFRAMLogHead();
    // The head image, as stored.
    QByteArray headBytes() const;

    // Records per group that the region holds for these groups; counts the
    // groups that have counters only.
    static int logFRAMCountLimit(const QList<DataLoggerGroup *> &groups);
    int maxLogCountInFRAM() const { return m_recordsPerGroup; }
    void initMaxLogCountInFram(int count) { m_recordsPerGroup = count; }

    // Counters of group index 0-15; other indexes read 0 and change nothing.
    int numLogRecordsInFRAM(int group) const;
    int numLogRecordsBeTriggered(int group) const;
    void incFRAMLogCount(int group);
    // Counts a new record: in FRAM and since the backup, or, for a group
    // that writes to its file directly, since the backup only.
    void countRecord(int group, bool inFram);
    void resetFRAMLogRecordsCounter(int group);
    void resetTotalLogRecordsCounter(int group);
    static bool hasCounters(int group) { return group >= 0 && group < CounterSlots; }

    // Reads the head, keeps it when it fits the groups or rebuilds and
    // stores it, then places the groups' areas. True when the head was kept.
    bool initRuntimeData(const QList<DataLoggerGroup *> &groups);

    // Dumps the 3300 bytes from the head on to `path` ("/FRAMOUT" below the root folder).
    bool exportFRAM(const QString &path = QString());
    // Creates "reserve/InternalMemory/fram_internal" when it is missing.
    void initFramInternalMemoryFile();
    QString framInternalMemoryPath() const { return m_internalMemoryPath; }

signals:
    void showMessage(const QString &title, const QString &text, bool showInstant);

private:
    bool isValidFor(const QList<DataLoggerGroup *> &groups) const;
    void rebuild(const QList<DataLoggerGroup *> &groups);
    void place(const QList<DataLoggerGroup *> &groups, int recordsPerGroup);

    qint32 m_reserved = 0;
    QByteArray m_signature = QByteArray(12, '\0');
    qint32 m_groupCount = 0;
    qint32 m_recordsPerGroup = 0;
    std::array<qint32, CounterSlots> m_inFram{};
    std::array<qint32, CounterSlots> m_sinceBackup{};
    QString m_internalMemoryPath;
};

#endif // DATALOGGERFRAMREGION_H
