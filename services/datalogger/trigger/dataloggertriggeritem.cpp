/*
 * Copies and streams the settings of one group. The writer puts out all the fields in one order,
 * and the reader follows that order but skips what the stream's version did not have yet,
 * converting old intervals to milliseconds. A new setting therefore has to be added to the copy,
 * the writer and the reader alike.
 */
#include "dataloggertriggeritem.h"

#include "kdatastream.h"

#include <climits>

DataLoggerTriggerItem::DataLoggerTriggerItem(QObject *parent)
    : QObject(parent)
{
}

DataLoggerTriggerItem::DataLoggerTriggerItem(const DataLoggerTriggerItem &other)
    : QObject(nullptr)
{
    copy(other);
}

DataLoggerTriggerItem &DataLoggerTriggerItem::operator=(const DataLoggerTriggerItem &other)
{
    if (this != &other)
        copy(other);
    return *this;
}

void DataLoggerTriggerItem::copy(const DataLoggerTriggerItem &other)
{
    triggerByTag = other.triggerByTag;
    triggerTagID = other.triggerTagID;
    triggerInterval = other.triggerInterval;
    enableClearTag = other.enableClearTag;
    highPrecisionInterval = other.highPrecisionInterval;
    enableBackupTag = other.enableBackupTag;
    clearTagID = other.clearTagID;
    backupTagID = other.backupTagID;
    useActiveBit = other.useActiveBit;
    activeTag = other.activeTag;
    useIntervalTag = other.useIntervalTag;
    intervalTag = other.intervalTag;
    useHighPrecisionInterval = other.useHighPrecisionInterval;
    triggerWhenChanged = other.triggerWhenChanged;
    useInterval = other.useInterval;
    // An atomic cannot be copied as a whole, so its present value is loaded and stored.
    active = other.active.load();
}

KDataStream &operator<<(KDataStream &stream, const DataLoggerTriggerItem &item)
{
    stream << item.triggerByTag << item.triggerTagID << item.triggerInterval << item.enableClearTag
           << item.enableBackupTag << item.clearTagID << item.backupTagID << item.useActiveBit << item.activeTag
           << item.useIntervalTag << item.intervalTag << item.highPrecisionInterval << item.useHighPrecisionInterval
           << item.triggerWhenChanged << item.useInterval;
    return stream;
}

KDataStream &operator>>(KDataStream &stream, DataLoggerTriggerItem &item)
{
    const int version = stream.KVersion();
    stream >> item.triggerByTag >> item.triggerTagID;
    int interval = 0;
    stream >> interval;
    // Older projects kept coarser units; a damaged interval too long for an
    // int stays the longest one.
    qint64 scaled = interval;
    // Both factors apply to the oldest streams: 5 at version 40 becomes 5 x 10 x 100 = 5000 ms, 50
    // at version 60 becomes 50 x 100 = 5000 ms, and from version 76 on 5000 stays as it is.
    if (version <= 40)
        scaled *= 10;
    if (version <= 75)
        scaled *= 100;
    item.triggerInterval = int(qBound<qint64>(INT_MIN, scaled, INT_MAX));
    stream >> item.enableClearTag >> item.enableBackupTag >> item.clearTagID >> item.backupTagID;
    // Fields an older stream lacks are not touched, so a freshly made item keeps its defaults for
    // them: no active bit, no interval tag.
    if (version > 57)
        stream >> item.useActiveBit >> item.activeTag >> item.useIntervalTag >> item.intervalTag;
    if (version > 75)
        stream >> item.highPrecisionInterval >> item.useHighPrecisionInterval;
    if (version > 77) {
        stream >> item.triggerWhenChanged >> item.useInterval;
    } else {
        // Older projects recorded either on the trigger tag or on the interval.
        item.triggerWhenChanged = false;
        // An old group with its trigger tag off thus records on its interval, and one with it on
        // records on the tag alone.
        item.useInterval = !item.triggerByTag;
    }
    return stream;
}
