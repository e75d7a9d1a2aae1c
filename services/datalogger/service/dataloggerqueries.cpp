// A group's log as one sequence: the ring file's records, oldest first,
// then the records still in FRAM.

#include "dataloggerservice.h"

#include "dataloggergroup.h"

#include <QDebug>
#include <QtEndian>

namespace {

QDateTime timeOf(quint32 seconds)
{
    return QDateTime::fromSecsSinceEpoch(qint64(seconds));
}

} // namespace

// A move counts its batch in the ring file and out of FRAM under the head
// lock: both are read under it, or a table refreshed in between would show
// the batch twice.
DataLoggerService::LogCounts DataLoggerService::logCounts(int group) const
{
    if (!isIndexValid(group))
        return LogCounts();
    QMutexLocker locker(&m_headLock);
    return countsHeld(group);
}

// The caller holds the head lock.
DataLoggerService::LogCounts DataLoggerService::countsHeld(int group) const
{
    return LogCounts{m_groups.at(group)->readableRecords(), m_region.numLogRecordsInFRAM(group)};
}

int DataLoggerService::numLogRecordsInBufferFile(int group)
{
    return logCounts(group).inFile;
}

int DataLoggerService::numLogRecords(int group)
{
    const LogCounts counts = logCounts(group);
    return counts.inFile + counts.inFram;
}

int DataLoggerService::globalRecordIndexToFRAMIndex(int group, int index)
{
    return index - numLogRecordsInBufferFile(group);
}

QByteArray DataLoggerService::getRecordDataByIndex(int g, int index)
{
    if (!isIndexValid(g) || index < 0)
        return QByteArray();
    DataLoggerGroup *group = m_groups.at(g);
    // The record is read at the moment its index is counted.
    QMutexLocker locker(&m_headLock);
    const int inFile = group->readableRecords();
    if (index >= inFile) {
        int slot = index - inFile;
        return group->getRecordInFRAM(slot);
    }
    return group->getRecordInLogFile(index);
}

bool DataLoggerService::getAllLog(int g, QList<QByteArray> &records)
{
    DataLoggerGroup *group = m_groups.at(g);
    qDebug() << "DataLoggerService::getAllLog" << group->fileName();
    quint32 last = 0;
    const auto appendIfInOrder = [&](const QByteArray &record) {
        const quint32 time = quint32(getRecordsTime(record));
        if (time < last)
            return;
        records.append(record);
        last = time;
    };
    // The ring and the FRAM are read at the moment they are counted: a move
    // ending in between would give its batch twice, or a wrapped ring's
    // records shifted.
    QList<QByteArray> held;
    {
        QMutexLocker locker(&m_headLock);
        if (!group->readRingRecords(held)) {
            qDebug() << "DataLoggerService::getAllLog Open " << group->fileName() << "fail!!";
            return false;
        }
        const int inFram = m_region.numLogRecordsInFRAM(g);
        for (int k = 0; k < inFram; ++k)
            held.append(group->getRecordInFRAM(k));
    }
    for (const QByteArray &record : qAsConst(held))
        appendIfInOrder(record);
    return true;
}

bool DataLoggerService::getDataAfterTime(int g, const QDateTime &from, int &count, QList<QByteArray> &records)
{
    const QDateTime first = getFirstLogTime(g);
    const int most = count;
    count = 0;
    if (from < first) {
        qDebug() << "time" << from << "not in start" << first;
        return false;
    }
    DataLoggerGroup *group = m_groups.at(g);
    const quint32 from32 = quint32(from.toSecsSinceEpoch());
    quint32 last = 0;
    // Appends a record in time order at or after `from`; true once enough
    // are found (so a count of 0 still finds one).
    const auto take = [&](const QByteArray &record) {
        const quint32 time = quint32(getRecordsTime(record));
        if (time < last || time < from32)
            return false;
        records.append(record);
        ++count;
        last = time;
        return count >= most;
    };
    // Read at the moment the records are counted, as the whole log above.
    QMutexLocker locker(&m_headLock);
    const LogCounts counts = countsHeld(g);
    for (int i = 0; i < counts.inFile; ++i) {
        if (take(group->getRecordInLogFile(i)))
            return true;
    }
    for (int k = 0; k < counts.inFram; ++k) {
        if (take(group->getRecordInFRAM(k)))
            return true;
    }
    return true;
}

int DataLoggerService::getNextIndexAfterTime(int g, const QDateTime &time)
{
    if (!isIndexValid(g))
        return -1;
    const int n = numLogRecords(g);
    const QByteArray newest = getRecordDataByIndex(g, n - 1);
    if (newest.isEmpty())
        return -1;
    const quint32 wanted = quint32(time.toSecsSinceEpoch());
    if (wanted >= quint32(getRecordsTime(newest)))
        return n - 1;
    const QByteArray oldest = getRecordDataByIndex(g, 0);
    if (oldest.isEmpty())
        return -1;
    if (wanted < quint32(getRecordsTime(oldest)))
        return 0;
    const int half = n / 2;
    return foundNextIndexAfterTime(g, (n - 1) - half, half, time);
}

// Halves the step until it is 1 or the record's time is the one sought;
// the index where it ends need not be the first at or after `time`.
int DataLoggerService::foundNextIndexAfterTime(int g, int index, int step, const QDateTime &time)
{
    const quint32 wanted = quint32(time.toSecsSinceEpoch());
    for (;;) {
        const QByteArray record = getRecordDataByIndex(g, index);
        if (record.isEmpty() || step <= 1)
            return index;
        const quint32 at = quint32(getRecordsTime(record));
        if (at == wanted)
            return index;
        step /= 2;
        index += wanted < at ? -step : step;
    }
}

QDateTime DataLoggerService::getFirstLogTime(int g)
{
    DataLoggerGroup *group = m_groups.at(g);
    if (group->isLogFileExist())
        return timeOf(quint32(group->getLogFileStartTime_t()));
    return timeOf(quint32(group->getFRAMDataTime_t(0)));
}

QDateTime DataLoggerService::getLastLogTime(int g)
{
    DataLoggerGroup *group = m_groups.at(g);
    const int inFram = numLogRecordsInFRAM(g);
    if (inFram > 0)
        return timeOf(quint32(group->getFRAMDataTime_t(inFram - 1)));
    if (group->isLogFileExist())
        return timeOf(quint32(group->getLogFileEndTime_t()));
    return QDateTime();
}

int DataLoggerService::getRecordsTime(const QByteArray &record)
{
    return record.size() >= 8 ? qFromLittleEndian<qint32>(record.constData()) : 0;
}

int DataLoggerService::getRecordsMilliSecond(const QByteArray &record)
{
    return record.size() >= 8 ? qFromLittleEndian<qint32>(record.constData() + 4) : 0;
}
