#ifndef DATALOGGERVALUEBUFFER_H
#define DATALOGGERVALUEBUFFER_H

#include <QByteArray>
#include <QString>

// The data-logger trigger's buffer of the latest element values, by link id
// and command key, as a group reads it when it takes a record. The trigger
// runtime registers itself here while it runs; without one, groups take no
// records. Safe from the recording threads.
class DataLoggerValueBuffer
{
public:
    virtual ~DataLoggerValueBuffer() = default;

    virtual bool doseBufferHaveData(int linkId, const QString &key) = 0;
    virtual QByteArray readFromBuffer(int linkId, const QString &key) = 0;

    // The registered buffer, or null. Not owned.
    static DataLoggerValueBuffer *instance();
    static void setInstance(DataLoggerValueBuffer *buffer);
};

#endif // DATALOGGERVALUEBUFFER_H
