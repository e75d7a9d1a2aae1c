#ifndef ALARMPERSISTFILE_H
#define ALARMPERSISTFILE_H

#include <QHash>
#include <QList>
#include <QVector>
#include <QString>
#include <QtGlobal>

class AlarmItem;
class QDataStream;

#define ALARM_PERSIST_FILENAME "hmialarmPersist"

// The head of the persist file: version 1, the item count the file was
// made for, 16 reserved bytes.
struct AlarmPersistFileInformation
{
    qint32 version = 1;
    qint32 itemCount = 0;
    char reserved[16] = {};
};
static_assert(sizeof(AlarmPersistFileInformation) == 24, "the head record is 24 bytes");

// What the persist file keeps of one alarm. The alarm key sits in padding
// that older readers ignore: it tells the alarm the record was written for,
// so that a changed alarm list never hands a count to another alarm.
struct AlarmPersistFileItem
{
    qint32 row = 0;
    qint32 count = 0;
    quint8 ack = 0;
    char padding[3] = {};
    quint32 alarmKey = 0;
    // Milliseconds since the epoch; 0 or less: no acknowledgement time.
    qint64 ackTime = 0;
};
static_assert(sizeof(AlarmPersistFileItem) == 24, "an item record is 24 bytes");

QDataStream &operator<<(QDataStream &out, const AlarmPersistFileInformation &head);
QDataStream &operator<<(QDataStream &out, const AlarmPersistFileItem &record);

// The alarm persist file "hmialarmPersist" in the compile folder: a 24-byte
// head, then one 24-byte record per alarm, little-endian. Each call opens
// and closes the file. GUI thread only.
class AlarmServiceFileFunctions
{
public:
    AlarmServiceFileFunctions() = default;
    explicit AlarmServiceFileFunctions(int count);

    void setItemCount(int count) { m_itemCount = count; }
    int itemCount() const { return m_itemCount; }

    int offsetOfFirstItem() const { return int(sizeof(AlarmPersistFileInformation)); }
    int offsetOfItem(int index) const { return offsetOfFirstItem() + int(sizeof(AlarmPersistFileItem)) * index; }
    bool isIndexValid(int index) const { return index >= 0 && index < m_itemCount; }

    QString getAlarmPersistFilePath() const;
    bool isPersistFileExist() const;

    // A new file: the head and a zero record for each of the head's items.
    bool createNewPersistFile() const;
    bool getItem(int index, AlarmPersistFileItem &record) const;
    // Writes the record in place, extending a shorter file.
    bool writeItem(int index, const AlarmPersistFileItem &record);
    // Every whole record the file holds, in file order.
    QList<AlarmPersistFileItem> readAllItems() const;
    // Replaces the file by the head and `records` in one step: a power cut
    // leaves the old file or the new one.
    bool writeAllItems(const QList<AlarmPersistFileItem> &records) const;

    // The record of `item` in row `row`.
    static AlarmPersistFileItem recordOf(int row, const AlarmItem &item);
    // What identifies an alarm across edits of the list: its name, tag and
    // condition. Never 0, which marks a record without a key.
    static quint32 alarmKeyOf(const AlarmItem &item);
private:
    static QByteArray encode(const AlarmPersistFileItem &record);
    static AlarmPersistFileItem decode(const char *bytes);
    QByteArray encodeHead(int itemCount) const;

    int m_itemCount = 0;
    AlarmPersistFileInformation m_head;
};

// Finds each alarm's record among those a persist file held, in one look-up
// an alarm, so that a start costs what the alarm count costs. A record is
// given once: the one of the same key stored under the same id first, else
// the first of the same key not given yet, else a keyless record stored
// under the same id in the same row.
class AlarmPersistRecordFinder
{
public:
    explicit AlarmPersistRecordFinder(const QList<AlarmPersistFileItem> &records);

    // The position of the alarm's record in the records, or -1.
    int take(int alarmId, quint32 alarmKey);

private:
    static quint64 keyAndRow(quint32 key, qint32 row) { return (quint64(key) << 32) | quint32(row); }
    int firstFree(const QVector<int> &positions) const;

    const QList<AlarmPersistFileItem> &m_records;
    QHash<quint64, QVector<int>> m_byKeyAndRow;
    QHash<quint32, QVector<int>> m_byKey;
    // How far each key's list is known to be given out.
    QHash<quint32, int> m_givenUpTo;
    QVector<bool> m_taken;
};

#endif // ALARMPERSISTFILE_H
