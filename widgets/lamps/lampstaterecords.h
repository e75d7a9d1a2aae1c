#ifndef LAMPSTATERECORDS_H
#define LAMPSTATERECORDS_H

#include "kcompileddata.h"
#include "kdatastream.h"
#include "lampstates.h"

#include <QDataStream>

// Reading and writing the state records that follow a head in the screen
// stream. A count past the table's limit keeps the first MaxStates states
// and skips the rest, so the stream stays in step and nothing is written
// past the table; a negative count reads none.
namespace LampStateRecords {

template<typename Record>
bool readRaw(KDataStream &stream, Record &record)
{
    QByteArray bytes(int(sizeof(Record)), '\0');
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    record = recordFromBytes<Record>(bytes);
    return bytes.size() == int(sizeof(Record));
}

template<typename Record>
void writeRaw(KDataStream &stream, const Record &record)
{
    stream.stream()->writeRawData(reinterpret_cast<const char *>(&record), int(sizeof(Record)));
}

template<typename StateRecord>
void read(KDataStream &stream, int declared, KLampStates &states)
{
    KCompiledData *pool = KCompiledData::getInstance();
    states.clear();
    const int kept = qBound(0, declared, int(KLampStates::MaxStates));
    for (int i = 0; i < kept; ++i) {
        StateRecord record;
        if (!readRaw(stream, record))
            return;
        states.append(pool, record.mappingValue, record.text, QPoint(record.iconX, record.iconY), record.icon,
                      record.style);
    }
    for (qint64 skipped = kept; skipped < declared; ++skipped) {
        if (stream.stream()->skipRawData(int(sizeof(StateRecord))) != int(sizeof(StateRecord)))
            return;
    }
}

template<typename StateRecord>
void write(KDataStream &stream, KLampStates &states)
{
    KCompiledData *pool = KCompiledData::getInstance();
    for (int i = 0; i < states.count(); ++i) {
        StateRecord record;
        QPoint iconPosition;
        states.compile(pool, i, record.mappingValue, record.text, iconPosition, record.icon, record.style);
        record.iconX = iconPosition.x();
        record.iconY = iconPosition.y();
        writeRaw(stream, record);
    }
}

} // namespace LampStateRecords

#endif // LAMPSTATERECORDS_H
