#ifndef DATALOGGERTRIGGERITEM_H
#define DATALOGGERTRIGGERITEM_H

#include <QObject>

#include <atomic>

class KDataStream;

// What makes one data-logger group record, as the project sets it: a bit
// tag going on, an interval (standard or high precision), a change of a
// logged value; the bit that enables triggering, the word tag that sets the
// interval in seconds, and the bits that back the log up and clear it.
// Intervals are in milliseconds. `active` is run-time state only (never
// streamed): it is written by the thread that delivers tag values and read
// by the trigger's timer thread, hence atomic, and it changes on a table
// that is otherwise read-only once the trigger runs, hence mutable.
class DataLoggerTriggerItem : public QObject
{
    Q_OBJECT

public:
    explicit DataLoggerTriggerItem(QObject *parent = nullptr);
    DataLoggerTriggerItem(const DataLoggerTriggerItem &other);
    DataLoggerTriggerItem &operator=(const DataLoggerTriggerItem &other);
    void copy(const DataLoggerTriggerItem &other);

    void setTriggerTagID(int tag) { triggerTagID = tag; }
    // Milliseconds, despite the name.
    void setIntervalSec(int ms) { triggerInterval = ms; }

    bool triggerByTag = false;
    int triggerTagID = -1;
    int triggerInterval = 0;
    bool enableClearTag = false;
    int highPrecisionInterval = -1;
    bool enableBackupTag = false;
    int clearTagID = -1;
    int backupTagID = -1;
    bool useActiveBit = false;
    int activeTag = -1;
    bool useIntervalTag = false;
    int intervalTag = -1;
    bool useHighPrecisionInterval = false;
    bool triggerWhenChanged = false;
    bool useInterval = false;
    mutable std::atomic<bool> active{false};
};

// All fields in their fixed order; reading gates them on the stream's
// version and converts the interval of older projects (whole seconds up to
// version 40, tenths of a second up to 75) to milliseconds.
KDataStream &operator<<(KDataStream &stream, const DataLoggerTriggerItem &item);
KDataStream &operator>>(KDataStream &stream, DataLoggerTriggerItem &item);

#endif // DATALOGGERTRIGGERITEM_H
