#ifndef DATALOGGERTESTING_H
#define DATALOGGERTESTING_H

#include "communicatorcommand.h"
#include "dataloggergroup.h"
#include "dataloggervaluebuffer.h"
#include "i18nstring.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QtEndian>

// Groups prepared as the runtime prepares them, with elements of chosen
// data sizes on link 1, and records spelled byte by byte.
namespace DataLoggerTesting {

// The trigger's value buffer, filled by the test; registered while it lives.
class FakeValueBuffer : public DataLoggerValueBuffer
{
public:
    FakeValueBuffer() { setInstance(this); }
    ~FakeValueBuffer() override { setInstance(nullptr); }
    bool doseBufferHaveData(int linkId, const QString &key) override { return values.contains({linkId, key}); }
    QByteArray readFromBuffer(int linkId, const QString &key) override { return values.value({linkId, key}); }
    QMap<QPair<int, QString>, QByteArray> values;
};

// A word command covers 2 bytes, a byte command 1 byte per item.
inline CommunicatorCommand commandOfSize(int bytes, int address)
{
    CommunicatorCommand command;
    command.address = QStringLiteral("HR%1").arg(address);
    command.dataType = bytes % 2 ? CommunicatorCommand::ByteType : CommunicatorCommand::WordType;
    command.length = bytes % 2 ? bytes : bytes / 2;
    return command;
}

// Elements of the sizes given, tags 1, 2, ...; the ring holds `maxRecords`.
inline void prepare(DataLoggerGroup &group, const QList<int> &sizes, int maxRecords)
{
    QList<int> links;
    QList<CommunicatorCommand> commands;
    for (int i = 0; i < sizes.size(); ++i) {
        group.addElements(I18nString(QStringLiteral("e%1").arg(i)), i + 1);
        links.append(1);
        commands.append(commandOfSize(sizes.at(i), i + 1));
    }
    group.setMaxRecords(maxRecords);
    group.initRuntimeData({}, links, commands);
}

inline QByteArray int32(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// A record: seconds and milliseconds, then the values' bytes.
inline QByteArray record(qint32 seconds, qint32 ms, const QByteArray &values)
{
    return int32(seconds) + int32(ms) + values;
}

// The group of the interrupted-move test: 400-byte records, so that the
// FRAM holds 8 of them, in a ring of 20.
inline void prepareMoveGroup(DataLoggerGroup &group)
{
    group.setId(1);
    group.setLogName(QStringLiteral("Move"));
    prepare(group, {392}, 20);
}

// Record `seq` of that group: its seconds and every value byte name it.
inline QByteArray moveRecord(qint32 seq, int size)
{
    QByteArray values(size - 8, '\0');
    for (int i = 0; i + 4 <= values.size(); i += 4)
        qToLittleEndian(seq, values.data() + i);
    return record(seq, 0, values);
}

} // namespace DataLoggerTesting

#endif // DATALOGGERTESTING_H
