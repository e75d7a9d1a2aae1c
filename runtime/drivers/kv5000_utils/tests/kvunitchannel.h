#ifndef KVUNITCHANNEL_H
#define KVUNITCHANNEL_H

#include "driverinterface.h"
#include "kvtestchannel.h"

#include <QMap>

// A KV serial unit on a scripted line, for the serial drivers' tests: each
// line is answered from a table (the answers given to one line in turn,
// the last one again and again; "" or a line the table lacks: silence).
// What the driver flushes is dropped, and the lengths it reads with read()
// are recorded.
class KvUnitChannel : public KvTestChannel
{
public:
    KvUnitChannel()
    {
        connect();
        setChunkResponder([this](const QByteArray &request) {
            QList<QByteArray> &answers = m_answers[request];
            if (answers.isEmpty())
                return QList<QByteArray>();
            const QByteArray reply = answers.size() > 1 ? answers.takeFirst() : answers.first();
            return reply.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{reply};
        });
    }

    void answer(const QByteArray &request, const QList<QByteArray> &answers) { m_answers[request] = answers; }

    int read(char *buf, int len) override
    {
        reads << len;
        return KvTestChannel::read(buf, len);
    }

    bool configure(IoCtlCode code, QVariant value) override
    {
        if (code == IOCTL_FLUSH)
            setChunks({});
        return KvTestChannel::configure(code, value);
    }

    QList<int> reads;

private:
    QMap<QByteArray, QList<QByteArray>> m_answers;
};

// What goes out for each of `commands`, each in a connection of its own
// opened with `request` ("CR 01" CR LF, or "CR" CR LF).
inline QList<QByteArray> kvConnections(const char *request, std::initializer_list<const char *> commands)
{
    QList<QByteArray> list;
    for (const char *c : commands)
        list << QByteArray(request) << QByteArray(c) << "CQ\r\n";
    return list;
}

// The error text of a request that failed as a failure must (a read that
// gives nothing, a write that answers false, the error flag set); "" when
// it did not. A write writes `data`.
inline QString failureOf(DriverInterface &driver, AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                         bool write, const QByteArray &data = QByteArray())
{
    const bool failed = write ? !driver.write(channel, command, data) : driver.read(channel, command).isEmpty();
    return failed && driver.hasError() ? driver.getLastError() : QString();
}

#endif // KVUNITCHANNEL_H
