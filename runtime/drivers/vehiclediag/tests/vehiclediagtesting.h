#ifndef VEHICLEDIAGTESTING_H
#define VEHICLEDIAGTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "rawrecordsource.h"
#include "scriptedchannel.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cstring>

// Raw records a test sets per PID; every PID asked for is noted, in order.
class TestRecordSource : public RawRecordSource
{
public:
    QByteArray rawRecord(int pid) override
    {
        asked.append(pid);
        return records.value(pid);
    }

    QHash<int, QByteArray> records;
    QList<int> asked;
};

// The link's channel: it carries no frame here, only the node's delay and
// retries; each attempt of the driver asks for the delay once.
class NodeChannel : public ScriptedChannel
{
public:
    int getDelay() override
    {
        ++delaysTaken;
        return ScriptedChannel::getDelay();
    }

    int delaysTaken = 0;
};

// A command for `count` bytes at the address: a 32-bit tag for 4, a block otherwise.
inline CommunicatorCommand dataCommand(const QString &address, int count = 4)
{
    return driverCommand(address, count == 4 ? CommunicatorCommand::DWordType : CommunicatorCommand::BlockType,
                         count == 4 ? 1 : count);
}

// The 32-bit value at `offset` of little-endian bytes.
inline float floatAt(const QByteArray &bytes, int offset)
{
    float value = 0;
    if (offset >= 0 && offset + 4 <= bytes.size())
        std::memcpy(&value, bytes.constData() + offset, 4);
    return value;
}

inline qint32 intAt(const QByteArray &bytes, int offset)
{
    qint32 value = 0;
    if (offset >= 0 && offset + 4 <= bytes.size())
        std::memcpy(&value, bytes.constData() + offset, 4);
    return value;
}

inline QByteArray floatBytes(float value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), 4);
}

#endif // VEHICLEDIAGTESTING_H
