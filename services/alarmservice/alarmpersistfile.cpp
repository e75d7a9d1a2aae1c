/*
 * Keeps the trigger count and acknowledgement of alarms in a binary file of fixed-size records,
 * and matches those records to alarms again after the alarm list has changed. Records pass through
 * encode and decode, which share one byte layout, so the place of a row is computed and not
 * searched. Replacing the whole file goes through QSaveFile, while writeItem overwrites one record
 * in place. The item count has to be set before getItem or writeItem, since both refuse an index
 * outside it.
 */
#include "alarmpersistfile.h"

#include "alarmitem.h"
#include "kcompilefile.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int RecordSize = int(sizeof(AlarmPersistFileItem));

} // namespace

QDataStream &operator<<(QDataStream &out, const AlarmPersistFileInformation &head)
{
    // writeRawData adds no length prefix and ignores the stream's byte order, so the offsets used
    // here are the whole format.
    char bytes[sizeof head] = {};
    qToLittleEndian<qint32>(head.version, bytes);
    qToLittleEndian<qint32>(head.itemCount, bytes + 4);
    std::memcpy(bytes + 8, head.reserved, sizeof head.reserved);
    out.writeRawData(bytes, sizeof bytes);
    return out;
}

// Row at 0, count at 4, ack at 8, padding at 9 to 11, key at 12, time at 16. decode reads the same
// offsets, so the two must change together.
QDataStream &operator<<(QDataStream &out, const AlarmPersistFileItem &record)
{
    char bytes[sizeof record] = {};
    qToLittleEndian<qint32>(record.row, bytes);
    qToLittleEndian<qint32>(record.count, bytes + 4);
    bytes[8] = char(record.ack);
    std::memcpy(bytes + 9, record.padding, sizeof record.padding);
    qToLittleEndian<quint32>(record.alarmKey, bytes + 12);
    qToLittleEndian<qint64>(record.ackTime, bytes + 16);
    out.writeRawData(bytes, sizeof bytes);
    return out;
}

AlarmServiceFileFunctions::AlarmServiceFileFunctions(int count)
    : m_itemCount(count)
{
    m_head.itemCount = count;
}

QString AlarmServiceFileFunctions::getAlarmPersistFilePath() const
{
    return KCompileFile::compilePath().absolutePath() + QDir::separator() + QStringLiteral(ALARM_PERSIST_FILENAME);
}

bool AlarmServiceFileFunctions::isPersistFileExist() const
{
    return QFile::exists(getAlarmPersistFilePath());
}

QByteArray AlarmServiceFileFunctions::encode(const AlarmPersistFileItem &record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << record;
    return bytes;
}

// Needs RecordSize readable bytes; getItem and readAllItems check the length before they call it.
AlarmPersistFileItem AlarmServiceFileFunctions::decode(const char *bytes)
{
    AlarmPersistFileItem record;
    record.row = qFromLittleEndian<qint32>(bytes);
    record.count = qFromLittleEndian<qint32>(bytes + 4);
    record.ack = quint8(bytes[8]);
    std::memcpy(record.padding, bytes + 9, sizeof record.padding);
    record.alarmKey = qFromLittleEndian<quint32>(bytes + 12);
    record.ackTime = qFromLittleEndian<qint64>(bytes + 16);
    return record;
}

QByteArray AlarmServiceFileFunctions::encodeHead(int itemCount) const
{
    AlarmPersistFileInformation head = m_head;
    head.itemCount = itemCount;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << head;
    return bytes;
}

bool AlarmServiceFileFunctions::createNewPersistFile() const
{
    qDebug().nospace() << "AlarmServiceFileFunctions::createNewPersistFile " << getAlarmPersistFilePath();
    QList<AlarmPersistFileItem> records;
    for (int row = 0; row < m_head.itemCount; ++row) {
        AlarmPersistFileItem record;
        record.row = row;
        records.append(record);
    }
    QSaveFile file(getAlarmPersistFilePath());
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "AlarmServiceFileFunctions::createNewPersistFile create new persist file error";
        return false;
    }
    file.write(encodeHead(m_head.itemCount));
    for (const AlarmPersistFileItem &record : qAsConst(records))
        file.write(encode(record));
    // QSaveFile remembers a failed write and then fails the commit, so this one result covers the
    // writes above.
    return file.commit();
}

bool AlarmServiceFileFunctions::getItem(int index, AlarmPersistFileItem &record) const
{
    if (!isIndexValid(index) || !isPersistFileExist())
        return false;
    QFile file(getAlarmPersistFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Row 2, for example, starts at 24 + 24 * 2 = 72.
    if (!file.seek(offsetOfItem(index))) {
        qDebug() << "AlarmServiceFileFunctions::getItem seek file error!";
        return false;
    }
    // A file that ends inside or before this record gives false and leaves the caller's record as
    // it was.
    const QByteArray bytes = file.read(RecordSize);
    if (bytes.size() < RecordSize)
        return false;
    record = decode(bytes.constData());
    return true;
}

bool AlarmServiceFileFunctions::writeItem(int index, const AlarmPersistFileItem &record)
{
    if (!isIndexValid(index) || !isPersistFileExist())
        return false;
    QFile file(getAlarmPersistFilePath());
    // ReadWrite keeps the other records; WriteOnly alone would truncate the file on opening.
    if (!file.open(QIODevice::ReadWrite)) {
        qDebug() << "AlarmServiceFileFunctions::writeItem open file error!";
        return false;
    }
    if (!file.seek(offsetOfItem(index))) {
        qDebug() << "AlarmServiceFileFunctions::writeItem seek file error!";
        return false;
    }
    if (file.write(encode(record)) != RecordSize || !file.flush()) {
        qDebug() << "AlarmServiceFileFunctions::writeItem write error!";
        return false;
    }
    return true;
}

// Goes by the bytes present, not by the count in the head. 60 bytes after the head give two
// records, and the last 12 bytes are dropped. A file that can't be opened gives an empty list.
QList<AlarmPersistFileItem> AlarmServiceFileFunctions::readAllItems() const
{
    QList<AlarmPersistFileItem> records;
    QFile file(getAlarmPersistFilePath());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offsetOfFirstItem()))
        return records;
    const QByteArray bytes = file.readAll();
    for (int offset = 0; offset + RecordSize <= bytes.size(); offset += RecordSize)
        records.append(decode(bytes.constData() + offset));
    return records;
}

bool AlarmServiceFileFunctions::writeAllItems(const QList<AlarmPersistFileItem> &records) const
{
    QSaveFile file(getAlarmPersistFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encodeHead(m_head.itemCount));
    for (const AlarmPersistFileItem &record : records)
        file.write(encode(record));
    return file.commit();
}

AlarmPersistFileItem AlarmServiceFileFunctions::recordOf(int row, const AlarmItem &item)
{
    AlarmPersistFileItem record;
    record.row = row;
    record.count = item.triggerCount();
    record.ack = item.isAck() ? 1 : 0;
    record.alarmKey = alarmKeyOf(item);
    record.ackTime = item.ackTimeMSecsSinceEpoch();
    return record;
}

quint32 AlarmServiceFileFunctions::alarmKeyOf(const AlarmItem &item)
{
    // FNV-1a: the same key in every process, unlike the seeded qHash.
    QByteArray identity = item.i18nName().string(0).toUtf8();
    // The zero byte ends the name, so name "P1" with tag 2 and name "P" with tag 12 don't run
    // together into the same bytes.
    identity += '\0' + QByteArray::number(item.tagID()) + ' ' + QByteArray::number(int(item.triggerSourceType()))
                + ' ' + QByteArray::number(int(item.triggerCondition())) + ' '
                + QByteArray::number(item.triggerValue());
    quint32 hash = 2166136261u;
    for (const char byte : qAsConst(identity)) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    // 0 is reserved for records without a key, so a hash of 0 becomes 1.
    return hash ? hash : 1;
}

AlarmPersistRecordFinder::AlarmPersistRecordFinder(const QList<AlarmPersistFileItem> &records)
    : m_records(records)
    , m_taken(records.size(), false)
{
    // Positions are appended in ascending order, so the first free one in a list is the earliest
    // in the file. The finder keeps a reference to the records, which must outlive it unchanged.
    for (int i = 0; i < records.size(); ++i) {
        const AlarmPersistFileItem &record = records.at(i);
        m_byKeyAndRow[keyAndRow(record.alarmKey, record.row)].append(i);
        m_byKey[record.alarmKey].append(i);
    }
}

int AlarmPersistRecordFinder::firstFree(const QVector<int> &positions) const
{
    for (int position : positions) {
        if (!m_taken.at(position))
            return position;
    }
    return -1;
}

// Example: records of one key sit at positions 0 and 1 in rows 0 and 1, and the alarms of that key
// now have ids 3 and 4. Neither id matches a row, so id 3 takes position 0 and id 4 takes position
// 1.
int AlarmPersistRecordFinder::take(int alarmId, quint32 alarmKey)
{
    int found = firstFree(m_byKeyAndRow.value(keyAndRow(alarmKey, alarmId)));
    if (found < 0) {
        // Records given out stay given: the list is walked once per key.
        const QVector<int> positions = m_byKey.value(alarmKey);
        // operator[] starts a new key at 0. The mark moves past taken positions and stays there
        // for the next call.
        int &next = m_givenUpTo[alarmKey];
        while (next < positions.size() && m_taken.at(positions.at(next)))
            ++next;
        if (next < positions.size())
            found = positions.at(next);
    }
    // A keyless record can be told only by its place, so its position and its stored row must both
    // equal the id.
    if (found < 0 && alarmId >= 0 && alarmId < m_records.size() && !m_taken.at(alarmId)
        && m_records.at(alarmId).alarmKey == 0 && m_records.at(alarmId).row == alarmId)
        found = alarmId;
    if (found >= 0)
        m_taken[found] = true;
    return found;
}
